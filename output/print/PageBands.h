#pragma once
// The header and footer bands of a print page: their texts, the page number and the rule
// that parts each band from the page body.
#include "render/DrawDC.h"

#include <QString>

namespace xoq {

class CPrintJob;
class CXoqDoc;
struct CPrintInfo;

// The texts that the print setup offers for an empty header and footer, and that pages print
// for them: with a project open its name, five blanks and its testing unit, else nothing;
// the language's message kDefaultFooterMessage, the signature fields.
inline constexpr int kDefaultFooterMessage = 209;
QString DefaultHeaderText(const CXoqDoc& doc);
QString DefaultFooterText(const QString& languageIni);

class CPageBands {
public:
    explicit CPageBands(CPrintJob& job) : m_job(job) {}

    // The bands of a printer page: the band rectangle is info's drawing rectangle, the page
    // number that of info's current page among its last page.
    void PrintHeader(CDrawDC& dc, CPrintInfo* info);
    void PrintFooter(CDrawDC& dc, CPrintInfo* info);
    void DrawHeaderBand(CDrawDC& dc, CDrawRect band, QString pageText);
    void DrawFooterBand(CDrawDC& dc, CDrawRect band, QString pageText);

    // The font of a band: the print font with the header-and-footer face and the band's
    // height as its cell height.
    CDrawFont BandFont(int height) const;
    // The band texts of the print parameters; an empty one is the default the print setup
    // shows for it, as long as its band is on.
    QString HeaderText() const;
    QString FooterText() const;

private:
    // The band text and, with numberAlign 0 or above, the page text in the band.
    void drawTexts(CDrawDC& dc, const CDrawRect& band, const QString& text, int align, const QString& pageText,
                   int numberAlign);

    CPrintJob& m_job;
};

}
