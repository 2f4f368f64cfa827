#pragma once
// An editable combo box of the installed font faces, in ascending order, with the faces picked
// lately (at most six, newest first) repeated at the top, and a small preview of the
// highlighted face beside the open list. A face name that is not installed (a Windows face
// stored in the settings) is shown and handed back as it stands, never replaced by another.
#include <QComboBox>
#include <QFont>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>

namespace xoq {

// What the list knows of one face.
class CFontObj {
public:
    virtual ~CFontObj() = default;

    int32_t m_bRecent = 0;  // among the recent faces at the top
    int32_t m_nType = 0;    // 1 scalable outline face; 0 any other face that is listed
};

// The preview popup: the face's name drawn in the face itself, on the tooltip colour.
class CTipWnd : public QWidget {
    Q_OBJECT
public:
    CTipWnd();
    ~CTipWnd() override;

    // Shows face at the screen position (x, y), sized to the text; nothing happens when face
    // is what the tip shows already, so a tip hidden at close-up stays hidden for it.
    void ShowTip(int x, int y, const QString& face);

    QFont m_Font;       // 18 pixels high, of the shown face
    QString m_strText;  // the face shown

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CFontCombo : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kMaxRecent = 6;
    static constexpr int kRecentRole = Qt::UserRole;  // item data: 1 for a recent entry

    explicit CFontCombo(QWidget* parent = nullptr);
    ~CFontCombo() override;

    // Fills the list with every installed face, then makes m_strFaceName the newest recent
    // face when it is installed. The owner sets m_strFaceName first and calls this once.
    void FillFontList();
    // Makes face, when it is listed, the newest recent face; a face that is not listed
    // changes nothing.
    void SelectFontName(const QString& face);
    // With no entry selected and an edit text that is no entry's text (case-insensitive),
    // the text goes back to what it was when the control got the focus.
    void ValidateText();
    // The installed faces into the face map; false when none could be found.
    bool EnumAllFonts();
    // A face not yet in the map gets an entry of that kind; a known face keeps its own.
    void AddFont(const QString& face, int type);

    // Shows face in the edit: its entry selected when one has exactly that name, otherwise
    // the name as it stands with no entry selected.
    void SetFaceText(const QString& face);
    // The selected entry: the current one while the edit shows its text, else -1.
    int SelectedEntry() const;
    bool IsRecentEntry(int row) const;
    const CFontObj* FontObj(const QString& face) const;
    const CTipWnd& Tip() const { return *m_Tip; }
    // Shows the tip for the entry row of the open list, beside it.
    void ShowTipFor(int row);

    void showPopup() override;
    // Closing the open list is the close-up; hiding the control (its page leaving the front)
    // closes no list and changes nothing.
    void hidePopup() override;

    // In: the face that becomes the first recent face when the list is filled; out: the face
    // picked when the list last closed (empty when the list closed with no entry selected).
    QString m_strFaceName;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnCloseUp();

    bool m_bDropped = false;  // the list is open
    std::unique_ptr<CTipWnd> m_Tip;
    QString m_strSavedText;
    std::map<QString, std::unique_ptr<CFontObj>> m_FontMap;
};

}
