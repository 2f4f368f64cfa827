// The document's command table: the waveform commands forwarded to the waveform view, so
// that they work whatever pane is active, and the document's own small commands.
#include "XoqDoc.h"

#include "CommandIds.h"
#include "MainFrame.h"
#include "OutputHooks.h"
#include "WaveViewEntry.h"
#include "XoqApp.h"

#include <QDesktopServices>
#include <QUrl>

namespace xoq {

// Fills the document's command table by pairing command ids with lambdas: one runs the command,
// and a second, where given, sets whether its item is enabled and checked. Forwarded commands go
// through ForEachWaveView to a member of IWaveViewEntry; the rest call the document's own handlers
// or change its fields directly. The state lambdas read the pile, project and settings each time
// they run, so a change of pile or project needs no new registration. Nearly all the lambdas
// capture the document's pointer, so they must not run after it is gone.
void CXoqDoc::RegisterForwarders()
{
    // The member pointer is captured by value, because this helper and its parameters are gone by
    // the time the command runs.
    auto forward = [this](CommandId id, void (IWaveViewEntry::*entry)()) {
        OnCommand(id, [this, entry] { ForEachWaveView([entry](IWaveViewEntry& v) { (v.*entry)(); }); });
    };
    auto step = [this](CommandId id, unsigned index) {
        OnCommand(id, [this, index] { ForEachWaveView([index](IWaveViewEntry& v) { v.StepParameter(index); }); });
    };
    // Without a check function the item's check mark is left untouched, which differs from
    // clearing it: SetCheck is then not called at all.
    auto update = [this](CommandId id, std::function<bool()> enabled, std::function<int()> check = {}) {
        OnUpdateCommand(id, [enabled = std::move(enabled), check = std::move(check)](CCmdUI* ui) {
            ui->Enable(enabled());
            if (check)
                ui->SetCheck(check());
        });
    };
    // The conditions are lambdas, not values: a bool taken here would freeze the state as it was
    // at registration.
    const auto loaded = [this] { return PileLoaded(); };
    const auto pile = [this] { return PilePresent(); };
    const auto pileWave = [this] { return PilePresent() && WaveShown(); };
    // Returns a reference, so a handler sees the header of the pile held at that moment and not a
    // copy made at registration.
    const auto header = [this]() -> const CQevPileInfo& { return m_PileFile.m_Header; };

    // Printing and export need a pile read from a file.
    forward(ID_EXPORT_TEXT_FILES, &IWaveViewEntry::ExportTextFiles);
    forward(ID_FILE_PRINT, &IWaveViewEntry::FilePrint);
    forward(ID_FILE_PRINT_PREVIEW, &IWaveViewEntry::FilePrintPreview);
    forward(ID_FILE_PRINT_SETUP, &IWaveViewEntry::FilePrintSetup);
    forward(ID_GENERATE_BITMAPS, &IWaveViewEntry::GenerateBitmaps);
    forward(ID_PRINT_TO_BITMAPS, &IWaveViewEntry::PrintToBitmaps);
    // The Word reports run on the waveform view while a pile is loaded or sampled.
    forward(ID_EXPORT_WORD_FILES, &IWaveViewEntry::ExportWordFiles);
    forward(ID_OUTPUT_TO_WORD, &IWaveViewEntry::OutputToWord);
    for (CommandId id : {ID_EXPORT_WORD_FILES, ID_OUTPUT_TO_WORD})
        update(id, pile);
    for (CommandId id : {ID_EXPORT_TEXT_FILES, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP,
                         ID_GENERATE_BITMAPS, ID_PRINT_TO_BITMAPS})
        update(id, loaded);

    forward(ID_OPTIONS, &IWaveViewEntry::Options);
    update(ID_OPTIONS, pile);

    // The two spectra go through the document's own methods because ShowSpectrum calls the same
    // ones.
    OnCommand(ID_AMPLITUDE_SPECTRUM, [this] { OnAmplitudeSpectrum(); });
    OnCommand(ID_AUTO_POWER_SPECTRUM, [this] { OnAutoPowerSpectrum(); });
    // One field drives both check marks, so at most one is set: 1 checks the amplitude spectrum, 2
    // the auto power spectrum, and another value neither.
    update(ID_AMPLITUDE_SPECTRUM, pile, [this] { return m_nSpectrumKind == 1 ? 1 : 0; });
    update(ID_AUTO_POWER_SPECTRUM, pile, [this] { return m_nSpectrumKind == 2 ? 1 : 0; });

    forward(ID_INTEGRATE, &IWaveViewEntry::Integrate);
    // Integration is greyed for sensor type 1 even when a wave is shown. The mark follows the
    // pile's own header, so it changes with the pile.
    update(ID_INTEGRATE, [pileWave, header] { return pileWave() && header().m_nSensorType != 1; },
           [header] { return header().m_nIntegrate != 0 ? 1 : 0; });

    forward(ID_OVERLAP, &IWaveViewEntry::Overlap);
    // Overlapping needs at least two waves: a pile with m_nWaves of 1 keeps the command greyed.
    update(ID_OVERLAP, [this, pileWave] { return pileWave() && m_PileFile.m_nWaves > 1; });

    forward(ID_REVERSE, &IWaveViewEntry::ReverseWaveform);
    update(ID_REVERSE, pileWave);

    forward(ID_REMOVE_DC, &IWaveViewEntry::RemoveDC);
    update(ID_REMOVE_DC, pileWave, [header] { return header().m_nRemoveDC != 0 ? 1 : 0; });

    // The six steps share one entry point and differ only in the index: 0, 2 and 4 go up or
    // forward, 1, 3 and 5 go down or in reverse. The numbers are a contract with StepParameter and
    // must change on both sides together.
    step(ID_AMP_INCREASE, 0);
    step(ID_AMP_DECREASE, 1);
    step(ID_WAVELET_INCREASE, 2);
    step(ID_WAVELET_DECREASE, 3);
    step(ID_ROTATE_FORWARD, 4);
    step(ID_ROTATE_REVERSE, 5);
    // Amplitude type 2 blocks both amplitude steps; the wavelet and rotation steps below do not
    // look at the type.
    update(ID_AMP_INCREASE, [pileWave, header] { return pileWave() && header().m_nAmpType != 2; });
    update(ID_AMP_DECREASE, [pileWave, header] { return pileWave() && header().m_nAmpType != 2; });
    for (CommandId id : {ID_WAVELET_INCREASE, ID_WAVELET_DECREASE, ID_ROTATE_FORWARD, ID_ROTATE_REVERSE})
        update(id, pileWave);

    forward(ID_BATCH, &IWaveViewEntry::BatchFiles);
    // The project info pointer is tested before its entry count is read. More than one entry is
    // required because BatchFiles takes the shown pile as the model and skips its entry: a project
    // holding only that entry would have nothing to rewrite.
    update(ID_BATCH, [this] {
        return m_bNonPitMode != 1 && m_pProjectInfo && PileLoaded() && m_pProjectInfo->m_nEntryCount > 1;
    });

    forward(ID_FILE_NAMES_AS_PILE_NUMBERS, &IWaveViewEntry::PileNumbersFromFileNames);
    update(ID_FILE_NAMES_AS_PILE_NUMBERS, pile);

    // The Non-PIT set's dialogs.
    forward(ID_MAGNIFY, &IWaveViewEntry::Magnify);
    forward(ID_FILTER, &IWaveViewEntry::Filter);
    forward(ID_WAVELET, &IWaveViewEntry::Wavelet);
    forward(ID_SMOOTH, &IWaveViewEntry::Smooth);
    forward(ID_ROTATION, &IWaveViewEntry::Rotation);
    forward(ID_MACRO_SETTINGS, &IWaveViewEntry::MacroSettings);
    forward(ID_BATCH_BY_MACRO, &IWaveViewEntry::BatchByMacro);
    forward(ID_RECOVER_WAVEFORM, &IWaveViewEntry::RecoverWaveform);
    for (CommandId id : {ID_MAGNIFY, ID_FILTER, ID_WAVELET, ID_SMOOTH, ID_ROTATION, ID_MACRO_SETTINGS, ID_RECOVER_WAVEFORM})
        update(id, pileWave);
    update(ID_BATCH_BY_MACRO, [this, pileWave] { return pileWave() && m_Settings.m_bMacroOn > 0; });
}

// Registers the commands the document handles itself, group by group; the forwarded ones are left
// to RegisterForwarders.
void CXoqDoc::RegisterCommands()
{
    RegisterFileCommands();
    RegisterViewCommands();
    RegisterToolCommands();
    RegisterLanguageCommands();
}

// The recent lists, projects and pile files: opening, saving and closing.
void CXoqDoc::RegisterFileCommands()
{
    // Recent lists.
    OnCommand(ID_CLEAR_RECENT_PILES, [this] { OnClearRecentPiles(); });
    OnUpdateCommand(ID_CLEAR_RECENT_PILES, [this](CCmdUI* ui) { ui->Enable(m_Mru.FileCount() > 0); });
    OnCommand(ID_CLEAR_RECENT_PROJECTS, [this] { OnClearRecentProjects(); });
    OnUpdateCommand(ID_CLEAR_RECENT_PROJECTS, [this](CCmdUI* ui) { ui->Enable(m_Mru.ProjectCount() > 0); });

    // Projects.
    OnCommand(ID_NEW_PROJECT, [this] { OnNewProject(); });
    OnCommand(ID_OPEN_PROJECT, [this] { OnOpenProject(); });
    // The ids of the range are consecutive, so the distance from the first is the zero-based place
    // in the recent list: the first id opens 0, the third opens 2.
    OnCommandRange(ID_RECENT_PROJECT_FIRST, ID_RECENT_PROJECT_LAST,
                   [this](CommandId id) { OpenRecentProject(int(id - ID_RECENT_PROJECT_FIRST)); });
    // Adding needs a project to add to (the pile list's own command takes over while it is
    // the active view).
    OnCommand(ID_ADD_FILES, [this] { AddFilesToProject(); });
    OnUpdateCommand(ID_ADD_FILES, [this](CCmdUI* ui) { ui->Enable(m_nProjectState != NoProject); });
    OnCommand(ID_PROJECT_INFO, [this] { OnProjectInfo(); });
    OnUpdateCommand(ID_PROJECT_INFO, [this](CCmdUI* ui) { ui->Enable(m_nProjectState != NoProject); });
    OnCommand(ID_STATISTICS, [this] { OnStatistics(); });
    OnUpdateCommand(ID_STATISTICS, [this](CCmdUI* ui) { ui->Enable(m_nProjectState != NoProject); });

    // Pile files.
    OnCommand(ID_OPEN_FILE, [this] { OnOpenFile(); });
    OnCommandRange(ID_RECENT_PILE_FIRST, ID_RECENT_PILE_LAST,
                   [this](CommandId id) { OpenRecentPile(int(id - ID_RECENT_PILE_FIRST)); });
    OnCommand(ID_SAVE_FILE_AS, [this] { OnSaveFileAs(); });
    OnUpdateCommand(ID_SAVE_FILE_AS, [this](CCmdUI* ui) { ui->Enable(PilePresent()); });

    // Saving and closing.
    OnCommand(ID_SAVE_PROJECT, [this] { OnSaveProject(); });
    OnUpdateCommand(ID_SAVE_PROJECT, [this](CCmdUI* ui) { ui->Enable(m_bProjectModified != 0); });
    OnCommand(ID_SAVE_PROJECT_AS, [this] { OnSaveProjectAs(); });
    // Only a project already written can be saved under another name; one in state ProjectNew
    // keeps this greyed and gets its file through its first save.
    OnUpdateCommand(ID_SAVE_PROJECT_AS, [this](CCmdUI* ui) { ui->Enable(m_nProjectState == ProjectOnDisk); });
    OnCommand(ID_CLOSE_PROJECT, [this] { OnCloseProject(); });
    OnUpdateCommand(ID_CLOSE_PROJECT, [this](CCmdUI* ui) { ui->Enable(m_nProjectState != NoProject); });
    OnCommand(ID_SAVE_FILE, [this] { OnSaveFile(); });
    OnUpdateCommand(ID_SAVE_FILE, [this](CCmdUI* ui) { ui->Enable(m_bPileModified != 0); });
}

// The document's own small commands on what is shown, and the undo history.
void CXoqDoc::RegisterViewCommands()
{
    OnCommand(ID_ALIGN_PILE_HEAD, [this] {
        ForEachWaveView([this](IWaveViewEntry&) {
            m_bAlignPileHeads = m_bAlignPileHeads ? 0 : 1;
            // Head alignment counts as an edit of the pile, so closing asks about saving it. The
            // value must be 1, which is what AskToSavePile compares with.
            m_bPileModified = 1;
            // A null sender leaves no view out of the update.
            UpdateAllViews(nullptr);
        });
    });
    OnUpdateCommand(ID_ALIGN_PILE_HEAD, [this](CCmdUI* ui) {
        ui->Enable(PilePresent() && WaveShown() && m_PileFile.m_nWaves > 1);
        ui->SetCheck(m_bAlignPileHeads ? 1 : 0);
    });

    // Unlike the alignment above, this switch leaves the pile unmodified.
    OnCommand(ID_ZOOM_AREA, [this] { m_bZoomArea = m_bZoomArea ? 0 : 1; });
    OnUpdateCommand(ID_ZOOM_AREA, [this](CCmdUI* ui) {
        ui->Enable(PilePresent() && WaveShown());
        ui->SetCheck(m_bZoomArea ? 1 : 0);
    });

    // A pile stepped back or forth differs from its file as any edit does.
    OnCommand(ID_UNDO, [this] {
        // The handler repeats the test of its update handler, so a command arriving while nothing
        // can be undone neither marks the pile as changed nor touches the history.
        if (PilePresent() && m_pUndo->CanUndo()) {
            m_bPileModified = 1;
            m_pUndo->Undo(*this);
        }
    });
    OnUpdateCommand(ID_UNDO, [this](CCmdUI* ui) { ui->Enable(PilePresent() && m_pUndo->CanUndo()); });
    OnCommand(ID_REDO, [this] {
        if (PilePresent() && m_pUndo->CanRedo()) {
            m_bPileModified = 1;
            m_pUndo->Redo(*this);
        }
    });
    OnUpdateCommand(ID_REDO, [this](CCmdUI* ui) { ui->Enable(PilePresent() && m_pUndo->CanRedo()); });
}

// Help, the companion programs and the outputs the document starts itself.
void CXoqDoc::RegisterToolCommands()
{
    OnCommand(ID_HELP, [] {
        // Without an application object the path stays empty and nothing is opened.
        const QString help = AfxGetApp() ? AfxGetApp()->ProgramFile(QStringLiteral("Help/xoq.hlp")) : QString();
        if (!help.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(help));
    });

    // The companion programs.
    OnCommand(ID_REPORT, [this] { OnCreateReport(); });
    OnUpdateCommand(ID_REPORT, [this](CCmdUI* ui) { OnUpdateCreateReport(ui); });
    OnCommand(ID_IMPORT_K4500, [this] { OnImportK4500(); });
    OnUpdateCommand(ID_IMPORT_K4500, [](CCmdUI* ui) { ui->Enable(true); });

    // The raw waves in the other makers' formats: the output layer's work.
    for (const int format : {0, 1}) {
        const CommandId id = format == 0 ? ID_DATA_CONVERSION_1 : ID_DATA_CONVERSION_2;
        // The format is captured by value, so each of the two handlers keeps its own number: 0 for
        // the first command, 1 for the second.
        OnCommand(id, [this, format] {
            // The hook is looked up when the command runs, so it may be set after registration;
            // while it is empty the command does nothing.
            if (OutputHooks().exportForeign)
                OutputHooks().exportForeign(*this, format);
        });
        OnUpdateCommand(id, [this](CCmdUI* ui) { ui->Enable(PileLoaded()); });
    }

    OnCommand(ID_SUMMARY_TABLE, [this] { OnSummaryTable(); });
    OnUpdateCommand(ID_SUMMARY_TABLE, [this](CCmdUI* ui) { OnUpdateSummaryTable(ui); });
}

// The two language commands; no menu, toolbar or key issues them.
void CXoqDoc::RegisterLanguageCommands()
{
    OnCommand(ID_LANGUAGE_CHINESE, [this] {
        if (CXoqApp* app = AfxGetApp()) {
            // The language is switched before the menus are reloaded and the views updated, so
            // both already work under the new one.
            app->m_nLanguageFlag = 0;
            app->SetLanguage(0);
        }
        if (CMainFrame* frame = AfxGetMainFrame())
            frame->ReloadMenus(m_Settings.m_bNonPitMode);
        UpdateAllViews(nullptr);
    });
    // Only the language not in use can be chosen; without an application object the item is
    // greyed.
    OnUpdateCommand(ID_LANGUAGE_CHINESE, [](CCmdUI* ui) { ui->Enable(AfxGetApp() && AfxGetApp()->m_nLanguageFlag != 0); });
    OnCommand(ID_LANGUAGE_ENGLISH, [this] {
        if (CXoqApp* app = AfxGetApp()) {
            app->m_nLanguageFlag = 1;
            app->SetLanguage(1);
        }
        // The Non-PIT set exists in Chinese only.
        if (m_Settings.m_bNonPitMode == 1) {
            // Must come before ReloadMenus, which is passed this value: with 1 left in place the
            // frame would load its menus for the mode just given up.
            m_Settings.m_bNonPitMode = 0;
            m_Settings.Write(SettingsPath(), ActiveLanguageIni());
        }
        if (CMainFrame* frame = AfxGetMainFrame())
            frame->ReloadMenus(m_Settings.m_bNonPitMode);
        UpdateAllViews(nullptr);
    });
    OnUpdateCommand(ID_LANGUAGE_ENGLISH, [](CCmdUI* ui) { ui->Enable(AfxGetApp() && AfxGetApp()->m_nLanguageFlag != 1); });
}

void CXoqDoc::OnAmplitudeSpectrum()
{
    ForEachWaveView([](IWaveViewEntry& v) { v.AmplitudeSpectrum(); });
}

void CXoqDoc::OnAutoPowerSpectrum()
{
    ForEachWaveView([](IWaveViewEntry& v) { v.AutoPowerSpectrum(); });
}

// Does nothing without a project or while no output hook is set, so it can be called whatever the
// item's state.
void CXoqDoc::OnSummaryTable()
{
    if (m_nProjectState != NoProject && OutputHooks().summaryTable)
        OutputHooks().summaryTable(*this);
}

void CXoqDoc::OnUpdateSummaryTable(CCmdUI* ui) { ui->Enable(m_nProjectState != NoProject); }

// Shows a spectrum from code instead of the menu: 1 is amplitude, 2 auto power. The force flag is
// raised first, so it is already set when the views are called; another kind, such as 0, raises
// the flag and calls no view.
void CXoqDoc::ShowSpectrum(int kind)
{
    m_bForceSpectrum = 1;
    if (kind == 1)
        OnAmplitudeSpectrum();
    else if (kind == 2)
        OnAutoPowerSpectrum();
}

}
