#pragma once
// The Print Setup command: the print setup sheet on the print parameters of the document's
// settings, and the settings file written when the sheet is closed with OK.
class QWidget;

namespace xoq {

class CXoqDoc;

// True when the sheet was closed with OK; the whole settings record has then been written to
// "qevpar.ini" in the program folder. Cancel writes nothing.
bool RunPrintSetup(CXoqDoc& doc, QWidget* parent);

}
