#pragma once
// Kept so that what includes the defects dialog by its former header still builds; the dialog
// lives in MarkDialogs.h beside the pile-toe dialog.
#include "MarkDialogs.h"
