/*
 * Shows a hand-made record in the statistics dialog and checks the texts, the disabled state of
 * the edits and the place of the class averages. The dialog reads the record through a pointer set
 * before show; without one its fields stay empty. Captions come from the test language file.
 */
#include "DlgTestSupport.h"
#include "QevComInfo.h"
#include "StatistDlg.h"

#include <QLineEdit>
#include <cstring>
#include <gtest/gtest.h>

using dlgtest::control;
using xoq::CQevComInfo;

namespace {

// The numbers need not follow from one another, since the tests look at how they are shown. They
// cover zeros, fractions and a list without a terminator.
CQevComInfo statistics()
{
    CQevComInfo r;
    std::memset(r.m_szProjectName, 0, sizeof r.m_szProjectName);
    std::strcpy(r.m_szProjectName, "East \xC7\xC5");  // "East 桥"
    r.m_nTotalPiles = 120;
    r.m_nEntryCount = 9;
    r.m_nPilesCounted = 2;
    r.m_nClassCount[0] = 1;
    r.m_nClassCount[1] = 0;
    r.m_nClassCount[2] = 1;
    r.m_nClassCount[3] = 0;
    r.m_nMinVelocity = 3500;
    std::memset(r.m_szMinVelocityPiles, 0, sizeof r.m_szMinVelocityPiles);
    std::strcpy(r.m_szMinVelocityPiles, "P2");
    r.m_nMaxVelocity = 3700;
    // A list that fills the whole field without a NUL.
    std::memset(r.m_szMaxVelocityPiles, 'x', sizeof r.m_szMaxVelocityPiles);
    r.m_fMeanVelocity = 3600.25f;
    r.m_fVelocityDeviation = 141.4213562f;
    r.m_fClassMeanVelocity[0] = 3700;
    r.m_fClassMeanVelocity[1] = 0;
    r.m_fClassMeanVelocity[2] = 3500.5f;
    r.m_fClassMeanVelocity[3] = 0;
    return r;
}

}

TEST(StatistDlg, ShowsTheStatisticsOfTheRecordInDisabledEdits)
{
    const QString lang = dlgtest::writeLanguageFile();
    const CQevComInfo record = statistics();
    CStatistDlg dlg(lang);
    dlg.m_pComInfo = &record;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Statistical Information (table)"));
    EXPECT_EQ(control<QWidget>(&dlg, 1390)->property("text").toString(), QStringLiteral("Detected Piles (table)"));
    // Floats appear with up to six significant digits: 141.4213562 becomes 141.421, while 3600.25
    // stays whole. The class averages go to 1101, 1104, 1102, 1103 in class order; two of them are
    // 0 here, so the next test uses four different values.
    const struct {
        int edit;
        const char* text;
    } shown[] = {
        {1087, "East 桥"}, {1088, "120"},    {1089, "9"},         {1090, "2"},       {1091, "1"},
        {1092, "0"},       {1093, "1"},      {1094, "0"},         {1095, "3500"},    {1096, "P2"},
        {1097, "3700"},    {1099, "3600.25"}, {1100, "141.421"}, {1101, "3700"},    {1104, "0"},
        {1102, "3500.5"},  {1103, "0"},
    };
    for (const auto& s : shown) {
        auto* e = control<QLineEdit>(&dlg, s.edit);
        EXPECT_EQ(e->text(), QString::fromUtf8(s.text)) << s.edit;
        EXPECT_FALSE(e->isEnabled()) << s.edit;
    }
    // The field has no NUL, so the text has to end at the field's 100 bytes.
    EXPECT_EQ(control<QLineEdit>(&dlg, 1098)->text(), QString(100, QLatin1Char('x')));
    dlgtest::press(&dlg, 1113);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
}

TEST(StatistDlg, TheClassAveragesStandInClassOrderFromTopToBottom)
{
    CQevComInfo record = statistics();
    // Gives 3000, 3100, 3200 and 3300, so a swapped pair of classes shows.
    for (int c = 0; c < 4; ++c)
        record.m_fClassMeanVelocity[c] = float(3000 + 100 * c);
    CStatistDlg dlg(dlgtest::writeLanguageFile());
    dlg.m_pComInfo = &record;
    dlg.show();
    std::vector<std::pair<int, QString>> byHeight;
    for (int id : {1101, 1102, 1103, 1104}) {
        auto* e = control<QLineEdit>(&dlg, id);
        byHeight.push_back({e->y(), e->text()});
    }
    // Pairs sort by y first, which puts the texts in order from top to bottom whatever the ids
    // are.
    std::sort(byHeight.begin(), byHeight.end());
    EXPECT_EQ(byHeight[0].second, QStringLiteral("3000"));
    EXPECT_EQ(byHeight[1].second, QStringLiteral("3100"));
    EXPECT_EQ(byHeight[2].second, QStringLiteral("3200"));
    EXPECT_EQ(byHeight[3].second, QStringLiteral("3300"));
}

TEST(StatistDlg, WithoutARecordTheFieldsStayEmpty)
{
    // No record is set, so show has to manage without one.
    CStatistDlg dlg(dlgtest::writeLanguageFile());
    dlg.show();
    EXPECT_TRUE(control<QLineEdit>(&dlg, 1088)->text().isEmpty());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Statistical Information (table)"));
}
