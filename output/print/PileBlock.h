#pragma once
// The block of one wave on a print page or in a waveform bitmap: rows of information cells
// chosen in the print setup, the framed wave with a row of labels under it and, when
// spectra are printed, the wave's amplitude spectrum.
#include "render/DrawDC.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace xoq {

class CPrintJob;
class CQevFile;
class CQevPileInfo;

class CPileBlock {
public:
    // The groups of information items: long items share a row in pairs, short items in
    // threes, full items take a row each.
    enum Group { GroupLong = 0, GroupShort = 1, GroupFull = 2 };

    explicit CPileBlock(CPrintJob& job) : m_job(job) {}

    // The job's m_strDrawPath must name pile's file and its output mode be set.
    void DrawPileBlock(CDrawDC& dc, int left, int top, int right, int bottom, CQevFile* pile, int wave);
    // The block of a pile that could not be read: its boxes without any text or wave.
    void DrawEmptyBlock(CDrawDC& dc, int left, int top, int right, int bottom);
    int16_t CountInfoLines() const;
    void DrawPileInfoLines(CDrawDC& dc, int left, int top, int right, int bottom, CQevFile* pile);
    // nth counts within group in the chosen order; below 0 (or past the group) an empty cell.
    void DrawInfoCell(CDrawDC& dc, int left, int top, int right, int bottom, CQevFile* pile, int16_t nth, int group);
    // Ids 0 and 2 to 18.
    void FormatInfoItem(CQevFile* pile, int id, QString& out);
    // Ids 19 to 24: the title, or with content the content, of pair id - 18.
    QString GetOtherItemText(int id, bool content) const;
    QString FormatProcessingLine(const CQevPileInfo& header) const;
    QString FormatSamplingLine(const CQevPileInfo& header) const;
    // The pieces of a processing or sampling line, each without its surrounding blanks,
    // three blanks apart; empty pieces left out.
    static QString JoinLinePieces(const QStringList& pieces);
    void DrawPrintTrace(CDrawDC& dc, int left, int top, int right, int bottom, CQevFile* pile, int wave);
    void DrawPrintSpectrum(CDrawDC& dc, int left, int top, int right, int bottom, CQevFile* pile, int wave);
    void DrawTraceLabels(CDrawDC& dc, int left, int top, int right, int bottom, CQevFile* pile, int wave);

    static int GroupOf(int id);
    // The chosen item ids that are printed (below 25), in the chosen order.
    std::vector<int> ChosenItems() const;
    // The label and the value of the nth item of group (empty for none).
    void CellTexts(CQevFile* pile, int nth, int group, QString& label, QString& value);
    // The label-row texts of a wave, part by part (empty parts included).
    QStringList TraceLabelTexts(CQevFile* pile, int wave) const;

private:
    CPrintJob& m_job;
};

}
