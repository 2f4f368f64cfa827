#include "PrintSetup.h"

#include "PageBands.h"
#include "PrintSetSheet.h"
#include "app/XoqApp.h"
#include "app/XoqDoc.h"
#include "common/LangTable.h"

namespace xoq {

bool RunPrintSetup(CXoqDoc& doc, QWidget* parent)
{
    const QString ini = ActiveLanguageIni();
    const int languageFlag = AfxGetApp() ? AfxGetApp()->m_nLanguageFlag : 1;
    CPrintSetSheet sheet(LoadLangString(208, ini), ini, languageFlag, parent);
    sheet.SetPrnPara(&doc.m_Settings.m_PrnPara);

    const bool project = doc.m_nProjectState != NoProject;
    sheet.m_pGeneralPage->m_nProjectState = int16_t(doc.m_nProjectState);
    sheet.m_pGeneralPage->m_nValidPiles = project ? int16_t(doc.m_Project.GetSelectedCount()) : int16_t(0);

    sheet.m_pHeaderPage->m_strDefaultHeader = DefaultHeaderText(doc);
    sheet.m_pHeaderPage->m_strDefaultFooter = DefaultFooterText(ini);

    std::vector<CListString>& items = sheet.m_pTableHeadPage->m_arrItems;
    items.clear();
    for (int id = 0; id < CPrnPara::MaxItems; ++id) {
        CListString item;
        item.m_nValue = id;
        item.m_strText = LoadLangString(CPrnPara::ItemTextBase + id, ini);
        items.push_back(item);
    }

    if (sheet.exec() != QDialog::Accepted)
        return false;
    // Whether the file could be written does not change the answer: the record holds the
    // new parameters either way, and a failed write has told the user.
    doc.m_Settings.Write(CXoqDoc::SettingsPath(), ini);
    return true;
}

}
