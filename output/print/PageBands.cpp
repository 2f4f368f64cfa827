#include "PageBands.h"

#include "PrintJob.h"
#include "PrintText.h"
#include "app/XoqDoc.h"
#include "common/LangTable.h"
#include "platform/SoftAssert.h"
#include "records/QevPileInfo.h"

#include <algorithm>

namespace xoq {

namespace {

// The blanks that keep a band text clear of a page number on its side.
QString pad(const QString& pageText) { return QString(pageText.size() + 2, QLatin1Char(' ')); }

// The longest run of blanks inside text: the room a line of fields leaves for each value.
int widestBlankRun(const QString& text)
{
    const QString inner = text.trimmed();
    int widest = 0, run = 0;
    for (const QChar c : inner) {
        run = c.isSpace() ? run + 1 : 0;
        widest = std::max(widest, run);
    }
    return widest;
}

}

QString DefaultHeaderText(const CXoqDoc& doc)
{
    if (doc.m_nProjectState == NoProject)
        return QString();
    const CQevComInfo& info = doc.m_Project.m_Info;
    return CQevPileInfo::FieldText(info.m_szProjectName) + QStringLiteral("     ")
        + CQevPileInfo::FieldText(info.m_szTestingUnit);
}

QString DefaultFooterText(const QString& languageIni)
{
    return LoadLangString(kDefaultFooterMessage, languageIni);
}

// The setup sheet fills an empty text of a band that is on with its default every time it
// opens, so an empty text never shows there: the page prints what the sheet would show.
QString CPageBands::HeaderText() const
{
    const CPrnPara& p = m_job.m_Para;
    if (!p.m_bHeader)
        return QString();
    const QString text = CQevPileInfo::FieldText(p.m_szHeader);
    return text.isEmpty() && m_job.m_pDoc ? DefaultHeaderText(*m_job.m_pDoc) : text;
}

QString CPageBands::FooterText() const
{
    const CPrnPara& p = m_job.m_Para;
    if (!p.m_bFooter)
        return QString();
    const QString text = CQevPileInfo::FieldText(p.m_szFooter);
    // From the job's texts: every page asks for it.
    return text.isEmpty() ? m_job.Msg(kDefaultFooterMessage) : text;
}

CDrawFont CPageBands::BandFont(int height) const
{
    CDrawFont f = m_job.m_PrintFont;
    f.face = CQevPileInfo::FieldText(m_job.m_Para.m_szFont);
    f.height = height;
    return f;
}

void CPageBands::PrintHeader(CDrawDC& dc, CPrintInfo* info)
{
    XOQ_ASSERT(info, return);
    DrawHeaderBand(dc, info->m_rectDraw, m_job.FormatPageNumber(info->m_nCurPage, int(info->GetMaxPage())));
}

void CPageBands::PrintFooter(CDrawDC& dc, CPrintInfo* info)
{
    XOQ_ASSERT(info, return);
    DrawFooterBand(dc, info->m_rectDraw, m_job.FormatPageNumber(info->m_nCurPage, int(info->GetMaxPage())));
}

void CPageBands::DrawHeaderBand(CDrawDC& dc, CDrawRect band, QString pageText)
{
    const CPrnPara& p = m_job.m_Para;
    const CDrawFont oldFont = dc.SelectFont(BandFont(m_job.m_nHeaderHeight));
    const int oldBk = dc.SetBkMode(BkTransparent);
    QString text = HeaderText();
    const bool numberOnTop = p.m_bPageNumber && p.m_nPageNumberPos > 2;
    const int align = BoxAlignOf(p.m_nHeaderAlign);
    if (numberOnTop && align == BoxLeft && p.m_nPageNumberPos == 4)
        text = pad(pageText) + text;
    else if (numberOnTop && align == BoxRight && p.m_nPageNumberPos == 5)
        text += pad(pageText);
    drawTexts(dc, band, text, align, pageText,
              numberOnTop && p.m_nPageNumberPos <= 5 ? BoxAlignOf(p.m_nPageNumberPos - 3) : -1);
    dc.SetBkMode(oldBk);
    dc.SelectFont(oldFont);
    dc.SelectPen(CDrawPen());
    dc.MoveTo(band.left, band.bottom);
    dc.LineTo(band.right, band.bottom);
}

void CPageBands::DrawFooterBand(CDrawDC& dc, CDrawRect band, QString pageText)
{
    const CPrnPara& p = m_job.m_Para;
    dc.MoveTo(band.left, band.top);
    dc.LineTo(band.right, band.top);
    const CDrawFont oldFont = dc.SelectFont(BandFont(m_job.m_nFooterHeight));
    const int oldBk = dc.SetBkMode(BkTransparent);
    const bool numberBelow = p.m_bPageNumber && p.m_nPageNumberPos <= 2;
    QString text = FooterText();
    const int align = BoxAlignOf(p.m_nFooterAlign);
    if (numberBelow && align == BoxLeft && p.m_nPageNumberPos == 1)
        text = pad(pageText) + text;
    else if (numberBelow && align == BoxRight && p.m_nPageNumberPos == 2)
        text += pad(pageText);
    drawTexts(dc, band, text, align, pageText, numberBelow && p.m_nPageNumberPos >= 0 ? BoxAlignOf(p.m_nPageNumberPos) : -1);
    dc.SetBkMode(oldBk);
    dc.SelectFont(oldFont);
}

void CPageBands::drawTexts(CDrawDC& dc, const CDrawRect& band, const QString& text, int align, const QString& pageText,
                           int numberAlign)
{
    if (align == BoxCentre && numberAlign == BoxCentre && !text.trimmed().isEmpty() && !pageText.isEmpty()) {
        // Both in the middle they would lie on top of each other: they stand there side by
        // side instead, centred together. A band text is often a line of fields to fill in
        // ("Tester:  ...  Date:"): after it the page number would read as the last field's
        // value, so it comes first, further from the text than the fields are from each other.
        const int numberWidth = BoxTextWidth(dc, pageText);
        const int gap = BoxTextWidth(dc, QString(widestBlankRun(text) + 2, QLatin1Char(' ')));
        const int textWidth = BoxTextWidth(dc, text);
        const int left = band.left + (band.right - band.left - (numberWidth + gap + textWidth)) / 2;
        const int textLeft = left + numberWidth + gap;
        DrawBoxText(dc, CDrawRect(textLeft, band.top, textLeft + textWidth, band.bottom), text, BoxLeft, false);
        DrawBoxText(dc, CDrawRect(left, band.top, left + numberWidth, band.bottom), pageText, BoxLeft, false);
        return;
    }
    DrawBoxText(dc, band, text, align, false);
    if (numberAlign >= 0)
        DrawBoxText(dc, band, pageText, numberAlign, false);
}

}
