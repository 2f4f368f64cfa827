#pragma once
// The print setup sheet: three pages (General, Header and Footer, Header Information) that
// edit the print parameters of the settings record. Each page copies the fields it shows when
// it is first shown and writes them back only when the sheet closes with OK; a page never
// shown writes nothing. The values are checked against the pages' ranges when a page is left
// and on OK, so the record only ever receives values the pages offer.
#include "PGeneralPage.h"
#include "PHeaderPage.h"
#include "PTableHeadPage.h"
#include "platform/InitDialog.h"
#include "records/PrnPara.h"

#include <QString>

class QPushButton;
class QTabWidget;

namespace xoq {

class CPrintSetSheet : public CInitDialog {
    Q_OBJECT
public:
    static constexpr int kDefaultButton = 8192;

    // caption: the sheet's title; iniPath: the active language file; languageFlag: 0 Chinese,
    // 1 English interface.
    CPrintSetSheet(const QString& caption, const QString& iniPath, int languageFlag, QWidget* parent = nullptr);
    ~CPrintSetSheet() override;

    // Sets the record of all three pages.
    void SetPrnPara(CPrnPara* para);
    CPrintSetPage* GetPage(int index) const;
    int GetActiveIndex() const;
    // Shows page index, creating it on its first showing. Leaving a page reads its values
    // first; when they do not read, the page stays and the result is false.
    bool SetActivePage(int index);
    void OnDefault();

    CPGeneralPage* m_pGeneralPage;
    CPHeaderPage* m_pHeaderPage;
    CPTableHeadPage* m_pTableHeadPage;
    QPushButton* m_btnDefault = nullptr;

public slots:
    // Every page that was shown reads its values; only when all of them read are they
    // written into the record, so a refused value leaves the record whole.
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    void OnTabChanged(int index);
    // Shows the page without reading the one left.
    void ActivatePage(int index);

    QString m_strIniPath;
    CPrnPara m_Unbound;  // what the pages edit until the caller gives them the record
    QTabWidget* m_pTabs;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
    int m_nActive = 0;
    bool m_bSwitching = false;
};

}
