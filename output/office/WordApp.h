#pragma once
// The members of the word processor that the reports use, as one object: the application,
// its new document and the selection in it. The reports call nothing else, so they run the
// same against the package writer and against a recording substitute in tests.
//
// Any call that cannot be carried out (no template, a bookmark the document lacks, a table,
// row or cell that does not exist, a picture that cannot be read) throws COfficeError with
// a description; the report ends at that call and shows the description.
#include <QString>
#include <stdexcept>

namespace xoq::office {

class COfficeError : public std::runtime_error {
public:
    explicit COfficeError(const QString& description)
        : std::runtime_error(description.toStdString()), m_strDescription(description)
    {
    }
    QString Description() const { return m_strDescription; }

private:
    QString m_strDescription;
};

class IWordApp {
public:
    // SeekView values.
    static constexpr int kSeekMainDocument = 0;
    static constexpr int kSeekCurrentPageHeader = 9;
    // InsertBreak value: a page break.
    static constexpr int kPageBreak = 7;
    // Cell.VerticalAlignment value: centred.
    static constexpr int kAlignVerticalCenter = 1;

    virtual ~IWordApp() = default;

    // Documents.Add(Template) with the other arguments left out; the new document becomes
    // the active one and the selection is at its start.
    virtual void AddDocument(const QString& templatePath) = 0;
    // Tables.Count of the active document.
    virtual int TablesCount() = 0;
    // Tables.Item(table).Cell(row, column).Select, all counted from 1.
    virtual void SelectCell(int table, int row, int column) = 0;
    // Tables.Item(table).Cell(row, column).VerticalAlignment = alignment.
    virtual void SetCellVerticalAlignment(int table, int row, int column, int alignment) = 0;
    // ActiveWindow.ActivePane.View.SeekView = view.
    virtual void SeekView(int view) = 0;
    // Selection.GoTo(What -1 bookmark, Which 0, Count 0, Name): the selection becomes the
    // bookmark's range.
    virtual void GoToBookmark(const QString& name) = 0;
    // Selection.TypeText: replaces a selected range, or inserts at the insertion point; the
    // insertion point ends after the text.
    virtual void TypeText(const QString& text) = 0;
    // Selection.InsertRows(NumRows): rows like the selection's row, inserted above it.
    virtual void InsertRows(int count) = 0;
    // Selection.InsertBreak(Type).
    virtual void InsertBreak(int type) = 0;
    // Selection.WholeStory: the selection becomes the whole story it is in.
    virtual void WholeStory() = 0;
    // Selection.Text, with the current results of fields.
    virtual QString SelectionText() = 0;
    // Selection.InlineShapes.AddPicture(FileName, LinkToFile 0, SaveWithDocument 1) at the
    // selection's start (Range left out or the selection's range: the same place); the
    // picture is embedded and the selection stays where it was, so pictures added at one
    // place one after the other stand in the reverse order of their adding.
    virtual void AddPicture(const QString& file) = 0;
    // Writes the active document as a .docx package, atomically.
    virtual void SaveAs(const QString& path) = 0;
    // Application.Visible = visible. Nothing stays open here: showing the result hands the
    // document last saved with SaveAs to the desktop's default program. False when it could
    // not be shown (the caller then says where the document is).
    virtual bool SetVisible(bool visible) = 0;
};

}
