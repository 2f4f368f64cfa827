/*
 * Draws the bands at the top and bottom of a printed page: a text, a page number if wanted, and a
 * rule along the band's inner edge. PrintHeader and PrintFooter format the number and hand it with
 * the page rectangle to the band methods. These read the settings in m_job and put the previous
 * font and background mode back afterwards.
 */
#include "PageBands.h"

#include "PrintJob.h"
#include "PrintText.h"
#include "records/QevPileInfo.h"

namespace xoq {

namespace {

// The blanks that keep a band text clear of a page number on its side.
QString pad(const QString& pageText) { return QString(pageText.size() + 2, QLatin1Char(' ')); }

}

// Works on a copy of the job's print font, so the face and height set here do not reach m_job.
CDrawFont CPageBands::BandFont(int height) const
{
    CDrawFont f = m_job.m_PrintFont;
    f.face = CQevPileInfo::FieldText(m_job.m_Para.m_szFont);
    f.height = height;
    return f;
}

void CPageBands::PrintHeader(CDrawDC& dc, CPrintInfo* info)
{
    if (!info)
        return;
    DrawHeaderBand(dc, info->m_rectDraw, m_job.FormatPageNumber(info->m_nCurPage, int(info->GetMaxPage())));
}

void CPageBands::PrintFooter(CDrawDC& dc, CPrintInfo* info)
{
    if (!info)
        return;
    DrawFooterBand(dc, info->m_rectDraw, m_job.FormatPageNumber(info->m_nCurPage, int(info->GetMaxPage())));
}

void CPageBands::DrawHeaderBand(CDrawDC& dc, CDrawRect band, QString pageText)
{
    const CPrnPara& p = m_job.m_Para;
    const CDrawFont oldFont = dc.SelectFont(BandFont(m_job.m_nHeaderHeight));
    const int oldBk = dc.SetBkMode(BkTransparent);
    QString text = p.m_bHeader ? CQevPileInfo::FieldText(p.m_szHeader) : QString();
    const bool numberOnTop = p.m_bPageNumber && p.m_nPageNumberPos > 2;
    const int align = BoxAlignOf(p.m_nHeaderAlign);
    // Text and number share one band, so a text on the number's side is pushed inwards: for "3/12"
    // pad gives 4 + 2 = 6 blanks.
    if (numberOnTop && align == BoxLeft && p.m_nPageNumberPos == 4)
        text = pad(pageText) + text;
    else if (numberOnTop && align == BoxRight && p.m_nPageNumberPos == 5)
        text += pad(pageText);
    DrawBoxText(dc, band, text, align, false);
    // Positions 3 to 5 belong to the header; subtracting 3 gives the codes the footer uses
    // directly, so 4 becomes 1.
    if (p.m_bPageNumber && p.m_nPageNumberPos >= 3 && p.m_nPageNumberPos <= 5)
        DrawBoxText(dc, band, pageText, BoxAlignOf(p.m_nPageNumberPos - 3), false);
    dc.SetBkMode(oldBk);
    dc.SelectFont(oldFont);
    // Unlike the font, this pen stays selected on return, and DrawFooterBand draws its rule with
    // whatever pen it finds.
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
    QString text = p.m_bFooter ? CQevPileInfo::FieldText(p.m_szFooter) : QString();
    const int align = BoxAlignOf(p.m_nFooterAlign);
    if (numberBelow && align == BoxLeft && p.m_nPageNumberPos == 1)
        text = pad(pageText) + text;
    else if (numberBelow && align == BoxRight && p.m_nPageNumberPos == 2)
        text += pad(pageText);
    DrawBoxText(dc, band, text, align, false);
    if (p.m_bPageNumber && p.m_nPageNumberPos >= 0 && p.m_nPageNumberPos <= 2)
        DrawBoxText(dc, band, pageText, BoxAlignOf(p.m_nPageNumberPos), false);
    dc.SetBkMode(oldBk);
    dc.SelectFont(oldFont);
}

}
