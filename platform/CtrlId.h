#pragma once
// Dialog controls carry their numeric id in the dynamic property "ctrlId", the way the
// dialog templates number them; an id of -1 is stored as 65535.
#include <QObject>
#include <QWidget>

namespace xoq {

inline constexpr const char* kCtrlIdProperty = "ctrlId";

inline void setCtrlId(QObject* control, int id) { control->setProperty(kCtrlIdProperty, int(id & 0xFFFF)); }
// The control's id, or -1 when it has none.
int ctrlId(const QObject* control);
// The first descendant of root (depth first, in child order) whose id is id, or nullptr.
QWidget* findControl(QWidget* root, int id);
template <typename T>
T* findControlAs(QWidget* root, int id)
{
    return qobject_cast<T*>(findControl(root, id));
}

}
