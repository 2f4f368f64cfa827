#pragma once
// What the print setup sheet's tests share: the sheet as the Print Setup command builds it on
// a record of the test's own, the record's bytes to compare, and the controls of its pages
// found by their ids and used as a user does.
#include "app/XoqDoc.h"
#include "common/controls/SortListCtrl.h"
#include "output/print/PrintSetSheet.h"
#include "platform/Archive.h"
#include "platform/CtrlId.h"
#include "platform/Prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace xoqtest {

inline const QString kEnglish = QStringLiteral(":/lang/1033/Language_Eng.ini");
inline const QString kChinese = QStringLiteral(":/lang/2052/Language_Ch.ini");

// The record as the settings file stores it, so two records compare field by field.
inline QByteArray bytesOf(const xoq::CPrnPara& p)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        xoq::Archive ar(&buffer, xoq::Archive::Store);
        p.Write(ar);
    }
    return buffer.data();
}

inline QString text(const char* field) { return QString::fromUtf8(field); }

// The CP936 bytes of a field up to its NUL.
inline QByteArray fieldBytes(const char* field, int width)
{
    return QByteArray(field, int(strnlen(field, size_t(width))));
}

template <typename T>
T* ctl(QWidget* root, int id)
{
    T* w = xoq::findControlAs<T>(root, id);
    if (!w)
        ADD_FAILURE() << "no control " << id;
    return w;
}

inline QLineEdit* edit(QWidget* root, int id) { return ctl<QLineEdit>(root, id); }
inline QCheckBox* check(QWidget* root, int id) { return ctl<QCheckBox>(root, id); }

inline void chooseInList(QWidget* root, int id, int index)
{
    QComboBox* c = ctl<QComboBox>(root, id);
    c->setCurrentIndex(index);
    emit c->activated(index);
}

inline void dlgClick(QWidget* root, int id) { ctl<QAbstractButton>(root, id)->click(); }

inline void focusIn(QWidget* w)
{
    QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(w, &e);
}

inline std::vector<int> chosenIds(const xoq::CPTableHeadPage& page)
{
    std::vector<int> out;
    for (const xoq::CListString& c : page.m_arrChosen)
        out.push_back(c.m_nValue);
    return out;
}

inline std::vector<int> recordIds(const xoq::CPrnPara& p)
{
    std::vector<int> out(p.m_ItemIds.begin(), p.m_ItemIds.begin() + p.m_nItemCount);
    return out;
}

inline QStringList rows(xoq::CSortListCtrl* list)
{
    QStringList out;
    for (int r = 0; r < list->GetItemCount(); ++r)
        out.append(list->GetItemText(r, 0));
    return out;
}

class PrintSetSheetTest : public ::testing::Test {
protected:
    xoq::ScriptedPrompt scripted;
    xoq::PromptGuard guard{&scripted};
    xoq::CPrnPara para;
    std::unique_ptr<xoq::CPrintSetSheet> sheet;
    bool accepted = false;

    // The sheet as the Print Setup command builds it, opened on its first page.
    void open(int languageFlag = 0, const QString& ini = kChinese, int16_t projectState = xoq::ProjectOnDisk, int16_t validPiles = 3)
    {
        sheet = std::make_unique<xoq::CPrintSetSheet>(QStringLiteral("Print Settings"), ini, languageFlag);
        sheet->SetPrnPara(&para);
        sheet->m_pGeneralPage->m_nProjectState = projectState;
        sheet->m_pGeneralPage->m_nValidPiles = validPiles;
        sheet->m_pHeaderPage->m_strDefaultHeader = QStringLiteral("Bridge 7     Test Lab");
        sheet->m_pHeaderPage->m_strDefaultFooter = QStringLiteral("Tester:\t");
        QObject::connect(sheet.get(), &QDialog::accepted, [this] { accepted = true; });
        sheet->InitDialog();
    }
    xoq::CPGeneralPage* general() { return sheet->m_pGeneralPage; }
    xoq::CPHeaderPage* header()
    {
        EXPECT_TRUE(sheet->SetActivePage(1));
        return sheet->m_pHeaderPage;
    }
    xoq::CPTableHeadPage* table()
    {
        EXPECT_TRUE(sheet->SetActivePage(2));
        return sheet->m_pTableHeadPage;
    }
    void ok() { sheet->accept(); }
    void cancel() { sheet->reject(); }
};

// A number field of the General page: shown from the record, then typed and stored.
struct NumberCase {
    int edit;
    int32_t xoq::CPrnPara::*field;
    int shown;   // a value inside the range, put into the record
    int stored;  // typed, then stored on OK
};

inline const NumberCase kGeneralNumbers[] = {
    {1209, &xoq::CPrnPara::m_nMarginTop, 7, 50},     {1210, &xoq::CPrnPara::m_nMarginBottom, 8, 2},
    {1211, &xoq::CPrnPara::m_nMarginLeft, 9, 33},    {1212, &xoq::CPrnPara::m_nMarginRight, 10, 3},
    {1213, &xoq::CPrnPara::m_nGutter, 11, 12},       {1220, &xoq::CPrnPara::m_nRows, 3, 10},
    {1222, &xoq::CPrnPara::m_nColumns, 2, 1},        {1224, &xoq::CPrnPara::m_nRowSpacing, 4, 0},
    {1226, &xoq::CPrnPara::m_nColumnSpacing, 6, 10}, {1228, &xoq::CPrnPara::m_nCurveWidth, 3, 5},
};

}
