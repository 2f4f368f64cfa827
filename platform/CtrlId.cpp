#include "CtrlId.h"

#include <QVariant>

namespace xoq {

int ctrlId(const QObject* control)
{
    const QVariant v = control->property(kCtrlIdProperty);
    return v.isValid() ? v.toInt() : -1;
}

QWidget* findControl(QWidget* root, int id)
{
    id &= 0xFFFF;
    for (QObject* child : root->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w)
            continue;
        if (ctrlId(w) == id)
            return w;
        if (QWidget* found = findControl(w, id))
            return found;
    }
    return nullptr;
}

void ControlIndex::take(QWidget* parent)
{
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w)
            continue;
        const int id = ctrlId(w);
        if (id >= 0 && !m_byId.contains(id))
            m_byId.insert(id, w);  // the first in the search's order, as findControl finds it
        take(w);
    }
}

QWidget* ControlIndex::find(int id)
{
    id &= 0xFFFF;
    if (!m_root)
        return nullptr;
    if (!m_taken) {
        take(m_root);
        m_taken = true;
    }
    const auto it = m_byId.constFind(id);
    if (it != m_byId.constEnd() && *it)
        return *it;
    return findControl(m_root, id);
}

}
