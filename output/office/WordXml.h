#pragma once
// What the files of the Word package writer share: the namespaces and types they write, the
// walk through a story in document order, the selection's markers and the relationships of
// a part. Private to output/office.
#include "OoxmlPackage.h"

#include <QString>
#include <cstring>
#include <pugixml.hpp>
#include <vector>

namespace xoq::office::wordxml {

inline constexpr const char* kNsW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr const char* kNsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* kRelHeader = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
// The selection's ends; never written to a file.
inline constexpr const char* kMark = "xoq-selection";

inline bool is(pugi::xml_node n, const char* name)
{
    return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
}

QString native(const QString& path);

// Pictures, objects and alternate content hold text boxes of their own: not the story's text.
bool isEmbeddedStory(pugi::xml_node n);
// The node after n in document order within root, not entering embedded stories.
pugi::xml_node nextInOrder(pugi::xml_node n, pugi::xml_node root);
// The node after n in document order within root, embedded stories included.
pugi::xml_node nextInAll(pugi::xml_node n, pugi::xml_node root);
pugi::xml_node ancestor(pugi::xml_node n, const char* name);
std::vector<pugi::xml_node> elementChildren(pugi::xml_node n, const char* name);
// The parent's child of that name, made its first child when it has none.
pugi::xml_node childOrFirst(pugi::xml_node parent, const char* name);
void removeAll(pugi::xml_node root, const char* name);
void ensureNamespace(pugi::xml_node root, const char* attribute, const char* uri);

// A selection marker at the start of a paragraph's content (after its properties) or at its end.
pugi::xml_node markAtStart(pugi::xml_node p);
pugi::xml_node markAtEnd(pugi::xml_node p);
// The paragraph after n in document order within root; none when there is none.
pugi::xml_node nextParagraph(pugi::xml_node n, pugi::xml_node root);
// The first paragraph of a story or cell, made when it has none (a header part made by hand, say).
pugi::xml_node ensureParagraph(pugi::xml_node container);

// A copy of run properties without the marks of tracked changes, which belong to the old run.
void appendRunProperties(pugi::xml_node run, pugi::xml_node rpr);

// "word/" for "word/document.xml".
QString folderOf(const QString& part);
// A relationship's target as a part name, resolved against the folder of its source part.
QString resolveTarget(const QString& sourcePart, const QString& target);

struct Rel {
    QString id, type, target;
};
// The internal relationships a relationships part lists; none when it is missing.
std::vector<Rel> readRels(COoxmlPackage& pkg, const QString& relsPart);

}
