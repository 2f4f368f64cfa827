/*
 * Reads control ids from a property and searches widget trees for them.
 */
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
    // Turns -1 into 65535, as stored; controls without an id report -1 and never match.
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

}
