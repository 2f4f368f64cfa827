/*
 * Supplies the print code with texts in the language of the interface. The fixed messages are kept
 * here in Chinese and English, while numbered texts are loaded from the active language table. The
 * language is looked up on each call, so a changed flag takes effect with the next message.
 */
#include "PrintMessages.h"

#include "app/XoqApp.h"
#include "common/LangTable.h"

#include <QDir>

namespace xoq {

namespace {

// Flag 0 selects Chinese; without an application object the answer is false and the texts come out
// in English.
bool chineseInterface()
{
    const CXoqApp* app = AfxGetApp();
    return app && app->m_nLanguageFlag == 0;
}

}

QString PrintMessageText(PrintMessage id)
{
    const bool zh = chineseInterface();
    switch (id) {
    case PrintMessage::NoRoom:
        return zh ? QStringLiteral("页面上没有可打印的空间，请在打印设置中检查页边距、纸张、页眉页脚高度和表格行高！")
                  : QStringLiteral("The page leaves no room to print: check the margins, the paper, the header and "
                                   "footer heights and the table row height in the print settings!");
    case PrintMessage::NoCells:
        return zh ? QStringLiteral("波形页至少需要一行一列，请检查打印设置！")
                  : QStringLiteral("A waveform page needs at least one line and one column: check the print settings!");
    case PrintMessage::PrinterNotStarted:
        return zh ? QStringLiteral("打印机无法开始打印，没有打印任何内容！")
                  : QStringLiteral("The printer could not start the job; nothing was printed!");
    }
    // Reached only by a value outside the enumeration, which gives a null string.
    return {};
}

QString DocumentNotShownText(const QString& path)
{
    const QString file = QDir::toNativeSeparators(path);
    return chineseInterface() ? QStringLiteral("文档已保存到 %1，但没有能打开它的程序。").arg(file)
                              : QStringLiteral("The document has been written to %1, but no program could be started "
                                               "to show it.").arg(file);
}

QString PrintLangText(int n) { return LoadLangString(n, ActiveLanguageIni()); }

}
