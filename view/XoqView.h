#pragma once
// The waveform view: the right pane's view of the current pile's channels, one band per
// channel with the current channel's analysis panel under them, the cursor line and its
// readout in the status bar. It binds to the document's pile file, project and settings at
// every update and is the host of the processing, printing and export commands that the
// document forwards to it.
#include "render/DrawQevWave.h"
#include "acquisition/Sample.h"
#include "app/SamplingEntry.h"
#include "app/View.h"
#include "app/WaveViewEntry.h"
#include "output/print/PrintJob.h"
#include "output/reports/WordReportChinese.h"
#include "processing/PileAnalyze.h"
#include "records/QevFile.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class QMenu;
class QScrollBar;

namespace xoq {

class CDlxFile;
class CIniData;
class CPrnPara;
class CSampleProgDlg;

class CXoqView : public CView, public IWaveViewEntry, public ISamplingEntry, public IPrintTarget {
    Q_OBJECT
public:
    // Channel selection of SelectChannel.
    enum SelectHow { SelectUp = 0, SelectDown = 1, SelectFirst = 2, SelectLast = 3 };
    // Ids of the three context menus.
    static constexpr int IDR_SPECTRUM_MENU = 144;
    static constexpr int IDR_WAVE_MENU = 156;
    static constexpr int IDR_NONPIT_WAVE_MENU = 136;

    explicit CXoqView(QWidget* parent = nullptr);
    ~CXoqView() override;

    const char* ClassName() const override { return "CXoqView"; }
    void OnInitialUpdate() override;
    // Binds the view to the document's pile file, project and settings.
    void OnUpdate(CDocView* sender, intptr_t hint) override;
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;

    // --- Layout and screen drawing.
    // The renderer's part of the screen picture; false when nothing is shown (no overlays).
    bool OnDraw(CDrawDC& dc);
    void UpdateLayout();
    void UpdateDrawer();
    // The XOR overlays, on a picture of the client area at the current scroll position whose
    // top left corner lies at origin in the client area.
    void DrawCursorLine(QImage& frame, const QPoint& origin = QPoint()) const;
    void DrawRegionRect(QImage& frame, int x1, int y1, int x2, int y2, const QPoint& origin = QPoint()) const;
    // kind 0 samples per pixel across, 1 amplitude per pixel up, 2 spectrum lines per pixel.
    float PixelScale(const CDrawRect& rect, const CPileData* wave, int kind) const;
    void PlaceCursor(int x, int y, int keepChannel);
    void ComputeReadout();
    void UpdateCursorReadout(int16_t showStatus);
    // The text UpdateCursorReadout puts into the status bar.
    QString CursorReadoutText(int16_t showStatus) const;
    void EnsureCurrentVisible();
    void AlignPileHeads();
    // Invalidates the whole view; the picture is drawn again at the next paint.
    void Invalidate(bool erase = true);
    // Repaints only the overlays over the picture already drawn.
    void UpdateOverlay();
    QPoint GetScrollPosition() const;
    void ScrollToPosition(const QPoint& pos);
    QScrollBar* VerticalScrollBar() const { return m_pVScroll; }

    // --- Mouse and keyboard (points in client coordinates).
    void OnLButtonDblClk(const QPoint& point);
    void OnContextMenu(const QPoint& screenPoint);
    void OnLButtonDown(const QPoint& point);
    void OnLButtonUp(const QPoint& point);
    void OnMouseMove(const QPoint& point);
    // True when the key is one of the view's.
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);
    void OnKeyUp();
    // action: a QAbstractSlider::SliderAction; false when the view refuses to scroll.
    bool OnVScroll(int action);
    bool OnHScroll(int action);
    void OnMouseWheel(int delta);
    void StepCursor(bool right, bool autoRepeat);
    void SelectChannel(int how, int count = 1);
    void StepGain(bool up);
    void NudgeTrace(bool down);
    void ApplyVerticalOffset();
    void ScaleRegion(int dy);
    // The context menu of the current state, its items enabled, ticked and named.
    std::unique_ptr<QMenu> BuildContextMenu();
    int ContextMenuId() const;
    // Runs a command from the view onwards: this view, the document, the main window, the
    // application; nothing when its update handler disables it.
    bool RunCommand(CommandId id);

    // --- Marks and editing commands.
    void OnMoveWaveform();
    void OnCompress();
    void OnStretch();
    // The scale change alone, without an undo snapshot: the commands push one first.
    void CompressWaveform();
    void StretchWaveform();
    void OnZeroBeforeCursor();
    void OnCutAfterCursor();
    void OnZoom();
    void OnPileHead();
    void OnPileToe();
    void OnDefects();
    void OnPeakFrequency();
    void OnClearMarks();
    void OnPrintMark();
    void OnDeleteWaveform();

    // --- Processing commands. Each processes the current pile through the view's engine.
    void OnIntegrate();
    void OnRemoveDC();
    void OnSmooth();
    void OnMagnify();
    void OnFilter();
    void OnWavelet();
    void OnRotation();
    void OnRecoverWaveform();
    void OnReverseWaveform();
    void OnAmplitudeSpectrum();
    void OnAutoPowerSpectrum();
    void OnOptions();
    void OnMacroSettings();
    void OnBatchByMacro();
    void OnAmplificationIncrease();
    void OnAmplificationDecrease();
    void OnWaveletIncrease();
    void OnWaveletDecrease();
    void OnRotateForward();
    void OnRotateReverse();
    void OnParameterRecovery();
    void OnOverlap();

    // --- Work over the project's pile files.
    // Batch: chosen header groups of the open pile go into every other pile file of the
    // project, whose waves are processed again when the groups call for it.
    void OnBatchFiles();

    // --- Printing and print preview. The print job owns the page geometry and the print
    // state; these are the view's entry points into it.
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    // True when the print setup sheet was closed with OK (the settings file is then written).
    bool PrintSetup();
    void OnUpdateFilePrintSetup(CCmdUI* ui);
    void OnUpdatePrintToBitmaps(CCmdUI* ui);
    bool OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(QPaintDevice* dc, CPrintInfo* info) override;
    void OnPrint(QPainter* dc, CPrintInfo* info) override;
    void OnEndPrinting(QPaintDevice* dc, CPrintInfo* info) override;
    QStringList TakeJobReport() override;
    bool CreatePrintFonts(const QPaintDevice& dc, bool bitmap);
    int MMToDevice(int mm, bool vertical);
    int MMToLogical(int mm, bool vertical);
    void DrawPrintPage(const QString& path, int page, int kind);
    void DrawWaveformPage(CDrawDC& dc, int left, int top, int right, int bottom, int page);
    void DrawPileBlock(CDrawDC& dc, int left, int top, int right, int bottom, CQevFile* pile, int wave);
    // The view's print job, bound to its document and window.
    CPrintJob& PrintJob();

    // --- Text export: the dialog's choices are remembered in m_nTextExportChoice.
    void OnExportTextFiles();

    // --- Page and waveform bitmaps, drawn by the print job (the work is CPageBitmaps').
    // With m_PrintJob.m_bInteractiveBitmaps 0, Print to Bitmaps only writes the pages and
    // leaves m_arrBitmapNames (and the job's report) to its caller.
    void OnPrintToBitmaps();
    void OnGenerateBitmaps();
    void GenerateBitmapFiles();
    // Draws wave of pile into m_strOutputDir, named after m_PrintJob.m_strDrawPath.
    void DrawPileBitmap(CQevFile& pile, int wave);
    // 1 when the word processor was started.
    int InsertBitmapsIntoWord(const QStringList& names, int count);

    // --- Word reports. The reports are the output layer's; these are the shared steps the
    // reports use on the word processor, as the view offers them.
    void WriteWordCell(office::IWordApp& word, int table, int row, int column, const QString& text);
    void WriteWordPageHeader(office::IWordApp& word, const QString& text);
    QString ReadWordPageTotal(office::IWordApp& word);
    // Where the last Word report was written (empty when the last one did not complete).
    QString m_strWordReportPath;

    // --- Sampling. The board's work is the front end's (m_Sample); the view arms it, waits
    // for WM_SAMPLING_DONE and stores the accepted channels in the current pile.
    void OnSamplingParameter();
    void OnSamplingSettings();
    void OnStartSampling();
    void OnStopSampling();
    void OnNewChannel();
    // wParam 1: a complete block, 0: a failed, short or aborted one. 0 after a failure.
    int OnSamplingDone(int wParam, int lParam);
    // 0 drop, 1 normal, 2 abnormal but kept.
    int16_t CheckStrikeStrength(CPileData& wave, int channel);
    int16_t StoreSampledChannel(int channel);
    void SamplingParameter() override;
    void SamplingSettings() override;
    void StartSampling() override;
    void StopSampling() override;
    void NewChannel() override;

    // --- Entry points: each runs its command's handler.
    void ExportTextFiles() override;
    void FilePrint() override;
    void FilePrintPreview() override;
    void FilePrintSetup() override;
    void GenerateBitmaps() override;
    void PrintToBitmaps() override;
    void Options() override;
    void AmplitudeSpectrum() override;
    void AutoPowerSpectrum() override;
    void Integrate() override;
    void Magnify() override;
    void Filter() override;
    void Smooth() override;
    void Overlap() override;
    void ReverseWaveform() override;
    void RemoveDC() override;
    void RecoverWaveform() override;
    void Rotation() override;
    void StepParameter(unsigned index) override;
    void MacroSettings() override;
    void BatchByMacro() override;
    void Wavelet() override;
    void BatchFiles() override;
    void PileNumbersFromFileNames() override;
    void ExportWordFiles() override;
    void OutputToWord() override;

    // --- Members.
    CSample m_Sample;
    QPointer<CSampleProgDlg> m_pSampleProgDlg;
    int m_nSpectrumKind = 0;   // copy of the document's spectrum kind
    int m_bSpectrumShown = 0;  // 1 while a spectrum is shown
    int m_bDeviceOpen = 0;
    int m_bSampling = 0;
    QString m_strStatus;  // sampling note shown by UpdateCursorReadout(1)
    uint8_t m_bRegionShown = 0;       // the magnify area is fixed; vertical drags scale it
    uint8_t m_bRegionUndoArmed = 0;
    CDrawRect m_rcRegion;             // the two corners (x1, y1) and (x2, y2)
    QPoint m_ptLastDrag{0, 0};
    uint8_t m_bMoveUndoArmed = 0;
    uint8_t m_bGainUndoArmed = 1;
    uint8_t m_bNudgeUndoArmed = 1;
    uint8_t m_bZoomUndoArmed = 0;
    CXoqDoc* m_pDoc = nullptr;
    CDrawQevWave m_Drawer;
    CPileAnalyze m_Analyzer;
    CQevFile* m_pPile = nullptr;
    CDlxFile* m_pProject = nullptr;
    CIniData* m_pSettings = nullptr;
    int m_nSpectrumType = 0;  // handed to the engine: 0 amplitude, 2 auto-power
    int m_nDefectType = 0;
    int m_nDefectSeverity = 0;
    int m_nToeType = 0;
    int m_bMoveMode = 0;
    int m_bZoomMode = 0;
    float m_fZoomStartFactor = 0.0f;
    int m_nTextExportChoice[4] = {0, 1, 1, 0};
    int m_nClientWidth = 0;
    int m_nClientHeight = 0;
    int m_nRowHeight = 120;
    float m_fCursorFreq = 0.0f;
    float m_fCursorTime = 0.0f;
    float m_fCursorDeltaTime = 0.0f;
    float m_fCursorDepth = 0.0f;
    float m_fCursorVelocity = 0.0f;
    float m_fCursorValue = 0.0f;
    int m_bNonPitMode = 0;
    int16_t m_nKeyRepeat = 0;
    int m_bShowDefectSymbols = 0;
    QString m_strOutputDir;
    CPrnPara* m_pPrnPara = nullptr;
    QStringList m_arrBitmapNames;
    // The print state (list of waves, print font, page geometry, page counts, the bitmap
    // page, the drawn file, the quiet-bitmap switch) and the renderer's off-screen output
    // mode live in the print job.
    CPrintJob m_PrintJob{m_Drawer};
    QPoint m_ptCursor{-1, -1};
    QPoint m_ptDragAnchor{-1, -1};
    QPoint m_ptLastMouse{-1, -1};
    QPoint m_ptScroll{0, 0};
    CDrawRect m_rcCurBand;
    int m_bButtonDown = 0;
    int m_nCurChannel = 0;
    int16_t m_nChannelCount = 0;
    CPileData* m_pCurWave = nullptr;
    int m_bDoubleHeight = 0;
    CDrawRect m_rcWave;
    int m_nResultRow = 0;
    CWordReportLists m_WordReportLists;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void RegisterCommands();
    void RegisterProcessingCommands();
    void RegisterBatchCommands();
    void RegisterPrintCommands();
    void RegisterSamplingCommands();
    // Closes the board after any read has ended; the progress box goes with the view.
    void ShutDownSampling();
    // The document's records, bound also before the view's first update.
    bool BindSampling();
    // The view's sampling flag and the document's copy.
    void SetSampling(int on);
    // Back to idle: the progress box goes, both flags 0.
    void EndSampling();
    // Records the state before an edit while a pile is present.
    void PushUndo();
    // Binds the engine to the pile with the current channel and the settings' switches.
    void BindAnalyzer();
    // The edit is done: all views updated, the pile marked modified.
    void EditDone();
    // The cursor readout worked out again and shown, for a pile read from a file.
    void RefreshCursorReadout();
    void Spectrum(int kind, int engineType);
    void ShowSpectrumKind(int kind, int engineType);
    // The spectrum on show, if any, computed again from the processed waves.
    void RecomputeShownSpectra();
    // Single-step command: the header changed by change, then every channel processed again.
    template <class F>
    void ChangeAndReprocess(F change);
    // Parameter-dialog command: the dialog shows the header's values (show); on OK an undo
    // snapshot, the header takes the dialog's values (store), the step runs, then after.
    template <class Dlg, class Show, class Store, class After>
    void DialogStep(int16_t step, Show show, Store store, After after);
    // A pile file and settings are bound (false before the first update).
    bool ProcessingReady() const;

    // Processed waves that can be indexed: the wave count, never more than the array holds.
    int UsableWaves() const;
    CPileData* ProcessedWave(int i) const;
    CDrawRect BandOf(int channel) const;
    int TraceHeight() const;
    bool PilePresent() const;
    bool SpectrumOff() const { return m_bSpectrumShown != 1; }
    // The cursor has been put into a band since the pile was bound.
    bool CursorPlaced() const;
    // The sample index under the cursor (samples per pixel times the distance from the
    // waveform rectangle's left edge), as a float.
    float CursorSamplePosition() const;
    // Time under the cursor from the start of the record, ms, not snapped to a sample.
    float CursorTime() const;
    // The current wave becomes the pile's marked wave.
    void MakeMarkedWave();
    void MarkProjectEntry();
    void SetMouseCursor(int resource);
    void UpdateScrollBars(int totalHeight);
    void ScrollLines(int lines);
    void RenderCache();

    QScrollBar* m_pVScroll = nullptr;
    int m_nLineSize = 1;
    int m_nPageSize = 10;
    // The renderer's picture of the client area, drawn again only after Invalidate.
    QImage m_imgCache;
    bool m_bCacheValid = false;
    bool m_bOverlayOnly = false;
    QPoint m_ptCacheScroll;
    // The window the front end's done message arrives at.
    CSamplingNotifier m_SamplingNotifier;
};

}
