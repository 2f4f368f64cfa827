#pragma once
// What every page of the print setup sheet shares: its opening once, the checked reading of
// its number fields and the making of its controls at their places in dialog units.
#include "platform/DialogBuilder.h"

#include <QString>
#include <QWidget>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace xoq {

class CPrnPara;
class CSpinButtonCtrl;

// A whole-number edit of a page: its member, its range (lo > hi: none) and whether it is
// unsigned.
struct PrintSetField {
    int edit;
    int spin;  // 0 when it has no arrows
    int lo, hi;
    bool isUnsigned;
};

class CPrintSetPage : public QWidget {
    Q_OBJECT
public:
    CPrintSetPage(int idd, const QString& iniPath, int languageFlag, QWidget* parent);
    ~CPrintSetPage() override;

    int IDD() const { return m_nIDD; }
    // Runs the page's opening once: the framework's creation of a property page. Its texts
    // come from the language table and are fitted before the page's own handler runs.
    void Create();
    bool IsCreated() const { return m_bCreated; }

    // Reads every control into the page's values; a field that does not hold a number in its
    // range shows the message, takes the focus and gives false, with nothing changed.
    virtual bool ReadValues() = 0;
    // Writes the page's values into the record.
    virtual void StoreValues() = 0;
    virtual void SetDefaults() = 0;

    // The record the page edits; never null once the caller has set it.
    CPrnPara* m_pPrnPara = nullptr;

protected:
    virtual void OnInitDialog() = 0;
    QString Msg(int n) const;
    QString m_strIniPath;
    int m_nLanguageFlag;

    // The pages' own kinds of control, each made by the dialog builder at its rectangle in
    // dialog units: the arrows beside their edit, a label that names its control, a group box
    // behind the controls it frames, a button that never becomes the default.
    CSpinButtonCtrl* AddSpin(int id, QLineEdit* buddy, DialogRect r);
    QLabel* AddLabel(int id, const char* text, DialogRect r, QWidget* buddy);
    void AddGroup(int id, const char* text, DialogRect r);
    QPushButton* AddButton(int id, const char* text, DialogRect r);
    // Sets the arrows' ranges of the fields.
    void SetSpinRanges(const std::vector<PrintSetField>& fields);
    // Reads one field, checked as the table says.
    bool GetField(const PrintSetField& f, int& out);
    // The page's value behind a control; nullptr for a control without one.
    virtual int* Value(int ctrl) = 0;
    // Reads every field into its value; at the first refused one none of them changes.
    bool ReadFields(const std::vector<PrintSetField>& fields);
    void ShowFields(const std::vector<PrintSetField>& fields);

    // Stores text, cut to limit characters, in a narrow field of width bytes.
    static void StoreText(QString text, int limit, char* field, int width);
    static int ClampTo(int v, int lo, int hi);
    // Shows index in the list, or nothing for an index the list does not hold.
    static void SetList(QComboBox* list, int index);
    // The list's index, or what it was when nothing is chosen.
    static void GetList(const QComboBox* list, int& index);
    // Fills the list with the language table's texts first to last.
    static void FillList(QComboBox* list, const QString& ini, int first, int last);

private:
    int m_nIDD;
    bool m_bCreated = false;
};

}
