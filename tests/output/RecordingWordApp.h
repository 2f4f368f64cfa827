#pragma once
// A substitute for the word processor that writes down every call, for tests of what the
// reports ask of it. The header text read back and the tables, bookmarks and cells that
// exist can be set; a call on anything missing throws as the real one does.
#include "output/office/WordApp.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <utility>

namespace xoqtest {

class RecordingWordApp : public xoq::office::IWordApp {
public:
    QStringList calls;
    QString headerText;            // what Selection.Text gives in the header
    int tables = 0;                // tables of the document
    QSet<QString> bookmarks;       // empty: every bookmark exists
    std::map<int, int> tableRows;  // rows per table; a table missing here has 1000 rows
    bool inHeader = false;

    void AddDocument(const QString& templatePath) override { calls << QStringLiteral("Add ") + templatePath; }
    int TablesCount() override { return tables; }
    void SelectCell(int table, int row, int column) override
    {
        checkCell(table, row, column);
        calls << QStringLiteral("Cell %1,%2,%3").arg(table).arg(row).arg(column);
    }
    void SetCellVerticalAlignment(int table, int row, int column, int alignment) override
    {
        checkCell(table, row, column);
        calls << QStringLiteral("VAlign %1").arg(alignment);
    }
    void SeekView(int view) override
    {
        inHeader = view == kSeekCurrentPageHeader;
        calls << QStringLiteral("Seek %1").arg(view);
    }
    void GoToBookmark(const QString& name) override
    {
        if (!bookmarks.isEmpty() && !bookmarks.contains(name))
            throw xoq::office::COfficeError(QStringLiteral("The requested member of the collection does not exist."));
        calls << QStringLiteral("GoTo ") + name;
    }
    void TypeText(const QString& text) override { calls << QStringLiteral("Type ") + text; }
    void InsertRows(int count) override { calls << QStringLiteral("Rows %1").arg(count); }
    void InsertBreak(int type) override { calls << QStringLiteral("Break %1").arg(type); }
    void WholeStory() override { calls << QStringLiteral("WholeStory"); }
    QString SelectionText() override { return inHeader ? headerText : QString(); }
    void AddPicture(const QString& file) override { calls << QStringLiteral("Picture ") + file; }
    void SaveAs(const QString& path) override { calls << QStringLiteral("Save ") + path; }
    bool SetVisible(bool visible) override
    {
        calls << QStringLiteral("Visible %1").arg(visible ? 1 : 0);
        return true;
    }

private:
    void checkCell(int table, int row, int column)
    {
        const auto it = tableRows.find(table);
        const int rows = it == tableRows.end() ? 1000 : it->second;
        if (table < 1 || table > tables || row < 1 || row > rows || column < 1)
            throw xoq::office::COfficeError(QStringLiteral("The requested member of the collection does not exist."));
    }
};

}
