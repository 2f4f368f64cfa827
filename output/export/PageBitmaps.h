#pragma once
// Bitmap files instead of paper: Print to Bitmaps draws every page of the print job into a
// file of its own, Generate Bitmaps one pile block per wave of the print list; and the
// written files go into a new document of the word processor. The page geometry, the print
// list and the drawers are the print job's, computed for the program's printer.
#include "render/DrawDC.h"

#include <QString>
#include <QStringList>

namespace xoq {

class CIniData;
class CPrintJob;
class CQevFile;
class CXoqDoc;

// The project's name as one file or folder name inside a chosen folder: "project" when it is
// empty, "." or "..", every separator turned into '_'.
QString BitmapProjectName(const CXoqDoc& doc);
// The base of the page bitmaps' names: the job's export base (ExportBaseOf), with a project
// its folder and its name, without one the pile file's path without its extension.
QString PageBitmapBase(const CXoqDoc& doc);
// base + "-P<page>.bmp".
QString PageBitmapName(const QString& base, int page);
// outputDir (with its trailing separator) + title + "-<wave + 1>.bmp".
QString WaveBitmapFile(const QString& outputDir, const QString& title, int wave);
// The same with the export name of the pile file drawPath (ExportBaseOfFile).
QString WaveBitmapName(const QString& outputDir, const QString& drawPath, int wave);
// What a wave bitmap of pile is named after: the pile shown by its export base (it may have
// no file yet), any other by its file drawPath.
QString WaveBitmapTitle(const CXoqDoc& doc, const CQevFile& pile, const QString& drawPath);
// The drawing rectangle of a waveform bitmap: the settings' size (1024 x 320 when not set)
// from (10, 10), half as tall again with the spectrum. rowsHeight is what the block's
// information rows take of it: the picture grows by what they would leave the wave (and the
// spectrum) short of the least band, which is half the settings' height or 200 pixels (340
// with the spectrum), whichever is more, though never more than the settings' height.
CDrawRect WaveBitmapRect(const CIniData& settings, bool spectrum, int rowsHeight = 0);
// The row height of the information rows in waveform bitmaps, in pixels.
constexpr int kWaveBitmapRowHeight = 25;

// The settings take any bitmap size and a custom paper of up to 10 m: a picture larger than
// 8192 pixels a side (gigabytes, minutes per file) is refused with this text before drawing.
bool BitmapSizeAllowed(const CDrawRect& r);
QString BitmapTooLargeText();

class CPageBitmaps {
public:
    explicit CPageBitmaps(CPrintJob& job);

    // Print to Bitmaps. names receives the files written, in page order, and base the base of
    // their names. False when nothing was to be drawn (the reason is in the job's report);
    // true otherwise, also when some page could not be written (named in the job's report).
    bool PrintToBitmaps(QStringList& names, QString& base);
    // The job's first summaryPages summary pages, then its first wavePages wave pages, as
    // PageBitmapName(base, 1), (base, 2) and on; the files written go to names, the others to
    // failed. The print state must be made.
    void DrawPages(const QString& base, int summaryPages, int wavePages, QStringList& names, QStringList& failed);
    // Generate Bitmaps into outputDir (with its trailing separator): the print state, then
    // WriteWaveBitmaps. False when the print state could not be made.
    bool GenerateBitmapFiles(const QString& outputDir, QStringList& names);
    // One bitmap per entry of the job's current print list; a pile file that cannot be read
    // gets none. names receives the files written. Returns their number.
    int WriteWaveBitmaps(const QString& outputDir, QStringList& names);
    // Wave wave of pile as a pile block into outputDir, named after the job's drawn path.
    // name receives the file's name. True when the file was written.
    bool DrawPileBitmap(const QString& outputDir, CQevFile& pile, int wave, QString* name = nullptr);

private:
    // The print state for the program's printer in bitmap mode; the reason in the report on
    // failure.
    bool preparePrintState();
    void reportUnwritten(const QStringList& failed);

    CPrintJob& m_job;
};

// Starts the word processor, makes a document from the template, adds the first count of
// names as pictures, the last one first so that they stand in list order, saves it as a new
// .docx beside the bitmaps and shows it. 0 (after message 277) when the word processor cannot
// be started, else 1; a failed call shows its description and ends the insertion.
int InsertBitmapsIntoWord(const QStringList& names, int count, const QString& programFolder);
// The document InsertBitmapsIntoWord saves for bitmaps in folder: "Bitmaps.docx" there, or
// the first free name after it.
QString BitmapDocumentPath(const QString& folder);

}
