/*
 * Chooses and keeps the one board device that the program shares. The first ProgramBoard() call
 * makes it, from the environment or from the settings ReadBoardSettings() parses out of the
 * profile, and later calls return the same pointer until SetProgramBoard() replaces it. Both
 * functions hold the same mutex, so two threads cannot each make a board.
 */
#include "BoardDevice.h"
#include "BoardSettings.h"
#include "SimBoard.h"
#include "UsbBoard.h"

#include "app/Profile.h"

#include <QtGlobal>
#include <mutex>

namespace xoq {
namespace {

std::mutex g_boardMutex;
std::shared_ptr<CBoardDevice> g_board;

// The cast to T narrows without a check, so max must fit the field's type.
template <typename T>
void readNumber(const QString& entry, uint32_t max, T* field)
{
    const QString text = GetProfileString(kBoardSection, entry).trimmed();
    if (text.isEmpty())
        return;
    uint32_t v = 0;
    if (ParseBoardNumber(text, max, &v))
        *field = T(v);
    else
        qWarning("Profile entry Board/%s=\"%s\" is not usable; the default stays.", qPrintable(entry),
                 qPrintable(text));
}

}

bool ParseBoardNumber(const QString& text, uint32_t max, uint32_t* value)
{
    const QString t = text.trimmed();
    bool ok = false;
    qulonglong v = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toULongLong(&ok, 16);
    else
        v = t.toULongLong(&ok, 10);
    // The number is parsed in 64 bits, so 4294967296 is compared with max and refused instead of
    // wrapping to 0.
    if (!ok || v > max)
        return false;
    *value = uint32_t(v);
    return true;
}

BoardSettings ReadBoardSettings()
{
    BoardSettings s;
    readNumber(QStringLiteral("VendorId"), 0xFFFF, &s.vendorId);
    readNumber(QStringLiteral("ProductId"), 0xFFFF, &s.productId);
    readNumber(QStringLiteral("ReadRequest"), 0xFF, &s.readRequest);
    readNumber(QStringLiteral("WriteRequest"), 0xFF, &s.writeRequest);
    readNumber(QStringLiteral("Interface"), 0xFF, &s.interfaceNumber);
    // Read into a copy, so that 0x02, whose direction bit 0x80 is clear, never reaches the
    // settings.
    uint8_t endpoint = s.blockEndpoint;
    readNumber(QStringLiteral("BlockEndpoint"), 0xFF, &endpoint);
    // The block comes in: an OUT endpoint address cannot be meant.
    if (endpoint & 0x80)
        s.blockEndpoint = endpoint;
    else
        qWarning("Profile entry Board/BlockEndpoint=0x%02x is not an IN endpoint; the default stays.", endpoint);
    readNumber(QStringLiteral("ControlTimeout"), 600000, &s.controlTimeoutMs);
    return s;
}

std::shared_ptr<CBoardDevice> ProgramBoard()
{
    std::lock_guard<std::mutex> lock(g_boardMutex);
    if (!g_board) {
        if (qgetenv("XOQ_BOARD") == "sim") {
            auto sim = std::make_shared<CSimBoard>();
            sim->SetAutoBlows(true);
            g_board = sim;
        } else {
            g_board = std::make_shared<CUsbBoard>(ReadBoardSettings());
        }
    }
    return g_board;
}

void SetProgramBoard(std::shared_ptr<CBoardDevice> board)
{
    std::lock_guard<std::mutex> lock(g_boardMutex);
    // A holder of the old pointer keeps that board alive; later ProgramBoard() calls return the
    // new one.
    g_board = std::move(board);
}

}
