#pragma once
// How the libusb backend reaches the board. The board's own driver is not part of the
// program, so this mapping of the seven operations onto USB is ours:
//   register read   vendor control IN,  bRequest = readRequest,  wValue = address, wIndex 0, 1 byte
//   register write  vendor control OUT, bRequest = writeRequest, wValue = address, wIndex 0, 1 byte
//   block read      one bulk IN transfer of the whole block on blockEndpoint, no time-out
// Each can be changed in the program's profile, section "Board" (numbers in decimal or with
// a 0x prefix; a value that does not parse or is out of range keeps the default):
//   VendorId=0x1209  ProductId=0x0001  ReadRequest=0x10  WriteRequest=0x11
//   Interface=0  BlockEndpoint=0x82  ControlTimeout=1000 (ms)
// The two ids are placeholders until the board's own ids are entered there.
#include <QString>
#include <cstdint>

namespace xoq {

struct BoardSettings {
    uint16_t vendorId = 0x1209;
    uint16_t productId = 0x0001;
    uint8_t readRequest = 0x10;
    uint8_t writeRequest = 0x11;
    int interfaceNumber = 0;
    uint8_t blockEndpoint = 0x82;
    unsigned controlTimeoutMs = 1000;
};

// The profile's section and entry names.
inline const QString kBoardSection = QStringLiteral("Board");

// The settings from the profile, defaults where an entry is missing or unusable.
BoardSettings ReadBoardSettings();

// One profile value: decimal, or hexadecimal after 0x; false when it does not parse or lies
// outside [0, max].
bool ParseBoardNumber(const QString& text, uint32_t max, uint32_t* value);

}
