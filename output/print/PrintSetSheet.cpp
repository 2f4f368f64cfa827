/*
 * Builds the print setup dialog from three tabbed pages that edit one shared record. A page is
 * opened when it is first activated, and m_nActive remembers which one the sheet regards as being
 * in front. Leaving an opened page by its tab reads its values first, and a refused value brings
 * it back. OK reads the opened pages before any of them writes to the record.
 */
#include "PrintSetSheet.h"

#include "common/LangTable.h"
#include "platform/DialogBuilder.h"
#include "platform/DialogUnits.h"
#include "platform/ProfileFile.h"
#include "platform/Prompt.h"

#include <QPushButton>
#include <QTabWidget>

namespace xoq {

namespace {

QString titleOf(int idd, const QString& ini, const char* fallback)
{
    const QString t = ProfileFile::getString(ini, QStringLiteral("String"), QStringLiteral("IDD%1_Title").arg(idd));
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

}

CPrintSetSheet::CPrintSetSheet(const QString& caption, const QString& iniPath, int languageFlag, QWidget* parent)
    : CInitDialog(parent), m_strIniPath(iniPath)
{
    setWindowTitle(caption);
    setFont(dialogFont());
    DialogBuilder b(this);
    const DialogUnits& du = b.units();
    m_pTabs = new QTabWidget(this);
    m_pGeneralPage = new CPGeneralPage(iniPath, languageFlag);
    m_pHeaderPage = new CPHeaderPage(iniPath, languageFlag);
    m_pTableHeadPage = new CPTableHeadPage(iniPath, languageFlag);
    m_pTabs->addTab(m_pGeneralPage, titleOf(CPGeneralPage::IDD, iniPath, "General"));
    m_pTabs->addTab(m_pHeaderPage, titleOf(CPHeaderPage::IDD, iniPath, "Header and Footer"));
    m_pTabs->addTab(m_pTableHeadPage, titleOf(CPTableHeadPage::IDD, iniPath, "Header Information"));
    // Asked once the pages are in, since their fixed sizes decide how large the tabs must be.
    const QSize tabs = m_pTabs->minimumSizeHint();
    m_pTabs->setGeometry(du.x(7), du.y(7), tabs.width(), tabs.height());

    const QRect t = m_pTabs->geometry();
    const QSize button = du.size(50, 14);
    // QRect::bottom() is top + height - 1: tabs at 10 with a height of 100 give 109, so 1 is added
    // to reach the first free row. right() is treated alike.
    const int y = t.bottom() + 1 + du.y(7);
    // The buttons go by the tabs' size in pixels.
    const DialogBuilder::OkCancel okCancel = b.addOkCancel();
    m_pOk = okCancel.ok;
    m_pCancel = okCancel.cancel;
    const int cancelX = t.right() + 1 - button.width();
    m_pCancel->setGeometry(QRect(QPoint(cancelX, y), button));
    m_pOk->setGeometry(QRect(QPoint(cancelX - du.x(4) - button.width(), y), button));
    // The Default button: as large as OK, on its line, level with the tabs' left edge.
    m_btnDefault = b.add<QPushButton>(kDefaultButton, QStringLiteral("Default"));
    m_btnDefault->setGeometry(QRect(QPoint(t.left(), y), button));
    setFixedSize(t.right() + 1 + du.x(7), y + button.height() + du.y(7));
    QWidget::setTabOrder(m_pTabs, m_btnDefault);
    QWidget::setTabOrder(m_btnDefault, m_pOk);
    QWidget::setTabOrder(m_pOk, m_pCancel);

    // Gives the pages a record to point at until the caller sets its own.
    SetPrnPara(&m_Unbound);
    connect(m_btnDefault, &QPushButton::clicked, this, &CPrintSetSheet::OnDefault);
    // Connected after the tabs are filled, because adding the first tab already emits
    // currentChanged and would open a page during construction.
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CPrintSetSheet::OnTabChanged);
}

CPrintSetSheet::~CPrintSetSheet() = default;

void CPrintSetSheet::SetPrnPara(CPrnPara* para)
{
    m_pGeneralPage->m_pPrnPara = para;
    m_pHeaderPage->m_pPrnPara = para;
    m_pTableHeadPage->m_pPrnPara = para;
}

CPrintSetPage* CPrintSetSheet::GetPage(int index) const
{
    switch (index) {
    case 0: return m_pGeneralPage;
    case 1: return m_pHeaderPage;
    case 2: return m_pTableHeadPage;
    default: return nullptr;
    }
}

int CPrintSetSheet::GetActiveIndex() const { return m_nActive; }

void CPrintSetSheet::OnInitDialog()
{
    m_pOk->setText(LoadLangString(282, m_strIniPath));
    m_pCancel->setText(LoadLangString(283, m_strIniPath));
    m_btnDefault->setText(LoadLangString(87, m_strIniPath));
    ActivatePage(m_pTabs->currentIndex());
}

void CPrintSetSheet::ActivatePage(int index)
{
    CPrintSetPage* page = GetPage(index);
    if (!page)
        return;
    // setCurrentIndex() emits currentChanged before it returns; the flag keeps OnTabChanged() from
    // reading the old page during this change.
    m_bSwitching = true;
    m_pTabs->setCurrentIndex(index);
    m_bSwitching = false;
    m_nActive = index;
    page->Create();
}

void CPrintSetSheet::OnTabChanged(int index)
{
    if (m_bSwitching)
        return;
    // The tab widget has already switched when this runs, while m_nActive still names the page
    // being left, so a refusal has to turn the tab back.
    CPrintSetPage* left = GetPage(m_nActive);
    if (left && left->IsCreated() && index != m_nActive && !left->ReadValues()) {
        // The page with the refused value stays in front.
        m_bSwitching = true;
        m_pTabs->setCurrentIndex(m_nActive);
        m_bSwitching = false;
        return;
    }
    ActivatePage(index);
}

bool CPrintSetSheet::SetActivePage(int index)
{
    if (!GetPage(index))
        return false;
    // An unchanged index emits no signal, so the page is opened directly.
    if (index == m_nActive) {
        GetPage(index)->Create();
        return true;
    }
    // OnTabChanged() runs within this call and may refuse to leave the old page; m_nActive then
    // keeps its index and the result is false.
    m_pTabs->setCurrentIndex(index);
    return m_nActive == index;
}

void CPrintSetSheet::OnDefault()
{
    if (prompt().ask(LoadLangString(88, m_strIniPath), Prompt::Buttons::YesNo, Prompt::Icon::Question) !=
        Prompt::Answer::Yes)
        return;
    // Every page gets its defaults, so every page writes them on OK; what stood in the pages
    // before is replaced, so it is not read on the way.
    const int remembered = m_nActive;
    for (int i = 0; i < 3; ++i) {
        // Activation also creates a page not opened before, so its controls are set up when the
        // defaults arrive.
        ActivatePage(i);
        GetPage(i)->SetDefaults();
    }
    ActivatePage(remembered);
}

void CPrintSetSheet::accept()
{
    // With page 1 in front the order is 1, 0, 2, so a refused value on the visible page is
    // reported first.
    std::vector<int> order{m_nActive};
    for (int i = 0; i < 3; ++i)
        if (i != m_nActive)
            order.push_back(i);
    for (int i : order) {
        CPrintSetPage* page = GetPage(i);
        // A page that was never opened is neither read here nor stored below, so OK leaves its
        // part of the record alone.
        if (!page->IsCreated())
            continue;
        if (!page->ReadValues()) {
            if (i != m_nActive)
                ActivatePage(i);
            return;
        }
    }
    // Storing waits for a loop of its own, as a refusal on the last page would otherwise leave the
    // record partly changed.
    for (int i = 0; i < 3; ++i)
        if (GetPage(i)->IsCreated())
            GetPage(i)->StoreValues();
    QDialog::accept();
}

}
