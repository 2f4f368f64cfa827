/*
 * Returns false at once, without using the document or the parent.
 */
#include "PrintSetup.h"

namespace xoq {

bool RunPrintSetup(CXoqDoc&, QWidget*) { return false; }

}
