#pragma once
// Dialog controls carry their numeric id in the dynamic property "ctrlId", the way the
// dialog templates number them; an id of -1 is stored as 65535.
#include <QHash>
#include <QObject>
#include <QPointer>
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

// The controls under root by id, taken at the first lookup, for a form that is built once and
// looked up often: a search reads a property of every control before its match. Gives what
// findControl gives; an id not found then, or a control deleted since, is searched again.
class ControlIndex {
public:
    explicit ControlIndex(QWidget* root) : m_root(root) {}
    QWidget* find(int id);

private:
    void take(QWidget* parent);

    QWidget* m_root;
    bool m_taken = false;
    QHash<int, QPointer<QWidget>> m_byId;
};

}
