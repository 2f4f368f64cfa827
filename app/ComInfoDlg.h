#pragma once
// The "Project Information" dialog (template 130): edits one project-information record, and
// can fill itself from the settings' template (Default) or from another project file (Read).
// The values, the conversions to and from the record and the checks live in ComInfoValues.
#include <QDate>
#include "common/LangDialog.h"
#include <QString>
#include <cstdint>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace xoq {
class CQevComInfo;
class DialogBuilder;
struct DialogRect;
}

// One text field of the record: its edit, its label and the number of characters the edit
// accepts (the width of the record's field).
struct ComInfoTextField {
    int edit;
    int label;
    const char* labelText;
    int limit;
    char* (*field)(xoq::CQevComInfo&);
};
const std::vector<ComInfoTextField>& ComInfoTextFields();

struct ComInfoValues {
    std::vector<QString> texts;  // in the order of ComInfoTextFields()
    int m_nStoreys = 0;
    float m_fBuildingArea = 0;
    QDate m_StartDate;
    QDate m_CommissionDate;
    QDate m_ReportDate;
    int m_nTotalPiles = 0;
    float m_fDesignLength = 0;
    float m_fDiameter = 0;
    float m_fBearingValue = 0;
    QString m_strGrade;  // the strength grade as typed or chosen
    int m_nGrade = 20;   // the grade as a number
    int m_nPileType = 0;

    ComInfoValues();
    QString& Text(int edit);
    static ComInfoValues FromRecord(const xoq::CQevComInfo& record);
    // Writes every edited field into the record: texts that reach their limit lose their
    // last character, dates as "%04d年%02d月%02d日", numbers narrowed to 16 bits.
    void StoreInto(xoq::CQevComInfo& record) const;
};

// The grade number of a text: its leading integer (atoi rules), 0 when there is none.
int GradeNumber(const QString& text);
// The picker's date of a record's date text; a text no calendar date can be made of
// gives today.
QDate DateFromRecordText(const char* field16);
// The record's date text of a date.
QString RecordDateText(const QDate& date);

class CDIALOGCOMINFO : public xoq::CLangDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 130;
    static constexpr int kOtherPileType = 7;

    explicit CDIALOGCOMINFO(const QString& iniPath, QWidget* parent = nullptr);
    ~CDIALOGCOMINFO() override;


    xoq::CQevComInfo* m_pComInfo = nullptr;
    int32_t m_bModified = 0;
    ComInfoValues m_Values;

public slots:
    void accept() override;  // OnOK

protected:
    void OnInitDialog() override;

private:
    void buildControls();
    // The edit or picker of the field with this id.
    void buildField(xoq::DialogBuilder& b, int id, xoq::DialogRect r);
    void buildButtons(xoq::DialogBuilder& b);
    // The labels of the fields and their units.
    void buildLabels(xoq::DialogBuilder& b);
    void FillFrom(const xoq::CQevComInfo& record);
    bool ReadControls(ComInfoValues& out);
    void PutControls();
    void PutNumber(int ctrl);
    void EnableOtherType();
    void OnPileTypeChanged(int index);
    void OnGradeChosen(int index);
    void OnGradeEdited(const QString& text);
    void OnNumberEdited(int ctrl);
    void OnDefault();
    void OnRead();

    QComboBox* m_pGrade = nullptr;
    QComboBox* m_pPileType = nullptr;
    QDateEdit* m_pStartDate = nullptr;
    QDateEdit* m_pCommissionDate = nullptr;
    QDateEdit* m_pReportDate = nullptr;
};
