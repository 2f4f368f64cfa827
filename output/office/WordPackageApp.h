#pragma once
// The word processor's members carried out on a .docx package made from a template: the
// selection is kept as marker elements inside the parsed parts (removed again on saving),
// so it stays where it is while text, rows, breaks and pictures go in around it.
// The members are written one area a file: the document's life cycle here, then
// WordSelection, WordText, WordTables, WordHeaders, WordPictures and WordPageFields; the
// XML steps they share in WordXml.h.
#include "OoxmlPackage.h"
#include "WordApp.h"

#include <QString>
#include <map>
#include <memory>
#include <pugixml.hpp>

namespace xoq::office {

class CWordPackageApp final : public IWordApp {
public:
    CWordPackageApp();
    ~CWordPackageApp() override;

    void AddDocument(const QString& templatePath) override;
    int TablesCount() override;
    void SelectCell(int table, int row, int column) override;
    void SetCellVerticalAlignment(int table, int row, int column, int alignment) override;
    void SeekView(int view) override;
    void GoToBookmark(const QString& name) override;
    void TypeText(const QString& text) override;
    void InsertRows(int count) override;
    void InsertBreak(int type) override;
    void WholeStory() override;
    QString SelectionText() override;
    void AddPicture(const QString& file) override;
    void SaveAs(const QString& path) override;
    bool SetVisible(bool visible) override;

    // The page total given to NUMPAGES fields: the pages the body fills by its explicit
    // breaks (page breaks, paragraphs that start a page, section breaks other than
    // continuous ones) plus one. Text that runs over a page by itself is not counted; the
    // office suite recomputes the field when it opens the document.
    int EstimatedPageCount() const;

private:
    struct Selection {
        QString part;            // the story's part ("word/document.xml", "word/header1.xml")
        pugi::xml_node start;    // marker; the insertion point when end is empty
        pugi::xml_node end;      // marker, or empty
        bool wholeStory = false; // the final paragraph mark belongs to the selection
    };

    void RequireDocument() const;
    pugi::xml_document& Doc(const QString& part);
    pugi::xml_node Body();
    pugi::xml_node TableAt(int table);
    pugi::xml_node CellAt(int table, int row, int column);
    void ClearSelection(Selection& sel);
    void MoveToMain();
    void CollapseForInsert();
    pugi::xml_node SectionOf(pugi::xml_node node);
    // The default header part the section shows, made when there is none.
    QString HeaderPartOf(pugi::xml_node sectPr);
    QString ShownHeaderPart(pugi::xml_node sectPr);  // empty when none
    QString NewHeaderPart(pugi::xml_node sectPr);
    void UpdatePageFields();

    std::unique_ptr<COoxmlPackage> m_pkg;
    bool m_open = false;
    QString m_mainPart;
    std::map<QString, std::unique_ptr<pugi::xml_document>> m_docs;  // main, headers, footers
    Selection m_sel;
    Selection m_mainSel;  // the main document's selection while a header is edited
    bool m_inHeader = false;
    unsigned m_nextShapeId = 1;
    QString m_lastSaved;
};

}
