// The libusb backend's settings in the profile, and the choice of the program's board.
#include "BoardDevice.h"
#include "BoardSettings.h"
#include "SimBoard.h"
#include "UsbBoard.h"

#include "app/Profile.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace xoq;

namespace {

// ProfileEntries goes through this list to clean up, so a test that writes an entry missing from
// it would leave that entry behind for later tests.
const char* const kEntries[] = {"VendorId", "ProductId", "ReadRequest", "WriteRequest",
                                "Interface", "BlockEndpoint", "ControlTimeout"};

// The work is in the destructor, so it also runs when a failed ASSERT leaves the test early.
// Nothing is cleared on construction: a test starts with whatever the profile holds.
struct ProfileEntries {
    ~ProfileEntries()
    {
        for (const char* e : kEntries)
            WriteProfileString(kBoardSection, QString::fromLatin1(e), QString());
    }
};

}

TEST(BoardSettings, Numbers)
{
    // The limits are inclusive: 0x10000 is one above 0xFFFF and 256 one above 0xFF. A leading zero
    // does not mean octal, so "010" is 10 and not 8.
    const struct {
        const char* text;
        uint32_t max;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"0x04D8", 0xFFFF, true, 0x04D8}, {"0X82", 0xFF, true, 0x82},  {"1234", 0xFFFF, true, 1234},
        {" 17 ", 0xFF, true, 17},         {"010", 0xFF, true, 10},     {"0x10000", 0xFFFF, false, 0},
        {"256", 0xFF, false, 0},          {"-1", 0xFF, false, 0},      {"zz", 0xFF, false, 0},
        {"0x", 0xFF, false, 0},           {"", 0xFF, false, 0},        {"12abc", 0xFF, false, 0},
    };
    for (const auto& c : cases) {
        // 777 is none of the expected values, so a refused text that still wrote to the output
        // would show.
        uint32_t v = 777;
        EXPECT_EQ(ParseBoardNumber(QString::fromLatin1(c.text), c.max, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 777u) << c.text;
    }
}

TEST(BoardSettings, DefaultsWithoutEntries)
{
    ProfileEntries cleanup;
    const BoardSettings s = ReadBoardSettings();
    const BoardSettings d;
    EXPECT_EQ(s.vendorId, 0x1209);
    EXPECT_EQ(s.productId, 0x0001);
    EXPECT_EQ(s.readRequest, d.readRequest);
    EXPECT_EQ(s.writeRequest, d.writeRequest);
    EXPECT_EQ(s.interfaceNumber, 0);
    EXPECT_EQ(s.blockEndpoint, 0x82);
    EXPECT_EQ(s.controlTimeoutMs, 1000u);
}

TEST(BoardSettings, EntriesOverrideUnusableOnesKeepTheDefault)
{
    ProfileEntries cleanup;
    WriteProfileString(kBoardSection, QStringLiteral("VendorId"), QStringLiteral("0x04d8"));
    WriteProfileString(kBoardSection, QStringLiteral("ProductId"), QStringLiteral("70000"));  // too large
    WriteProfileString(kBoardSection, QStringLiteral("ReadRequest"), QStringLiteral("0xB1"));
    WriteProfileString(kBoardSection, QStringLiteral("WriteRequest"), QStringLiteral("oops"));
    WriteProfileString(kBoardSection, QStringLiteral("Interface"), QStringLiteral("2"));
    // Bit 7 of a USB endpoint address gives the direction. 0x02 has it clear, so the default 0x82
    // stays; 0x86 further down has it set and is taken.
    WriteProfileString(kBoardSection, QStringLiteral("BlockEndpoint"), QStringLiteral("0x02"));  // an OUT endpoint
    WriteProfileString(kBoardSection, QStringLiteral("ControlTimeout"), QStringLiteral("250"));
    const BoardSettings s = ReadBoardSettings();
    EXPECT_EQ(s.vendorId, 0x04D8);
    EXPECT_EQ(s.productId, BoardSettings().productId);
    EXPECT_EQ(s.readRequest, 0xB1);
    EXPECT_EQ(s.writeRequest, BoardSettings().writeRequest);
    EXPECT_EQ(s.interfaceNumber, 2);
    EXPECT_EQ(s.blockEndpoint, 0x82);
    EXPECT_EQ(s.controlTimeoutMs, 250u);

    // The settings are read from the profile anew on each call, so a changed entry counts without
    // any reset.
    WriteProfileString(kBoardSection, QStringLiteral("BlockEndpoint"), QStringLiteral("0x86"));
    EXPECT_EQ(ReadBoardSettings().blockEndpoint, 0x86);
}

TEST(ProgramBoardChoice, SimulatedWithTheSwitchElseUsb)
{
    const QByteArray old = qgetenv("XOQ_BOARD");
    // ProgramBoard() keeps handing out the board it chose. Dropping that board first lets the
    // environment variable decide again.
    SetProgramBoard(nullptr);
    qputenv("XOQ_BOARD", "sim");
    const auto sim = ProgramBoard();
    EXPECT_NE(dynamic_cast<CSimBoard*>(sim.get()), nullptr);
    EXPECT_EQ(ProgramBoard(), sim);  // one board for every link
    EXPECT_EQ(sim->UsbGetDeviceCount(), 1);

    SetProgramBoard(nullptr);
    qunsetenv("XOQ_BOARD");
    {
        ProfileEntries cleanup;
        // Must be written before ProgramBoard() creates the backend, whose settings are checked
        // for this value below.
        WriteProfileString(kBoardSection, QStringLiteral("ProductId"), QStringLiteral("0x1234"));
        const auto usb = ProgramBoard();
        auto* backend = dynamic_cast<CUsbBoard*>(usb.get());
        ASSERT_NE(backend, nullptr);
        EXPECT_EQ(backend->Settings().productId, 0x1234);
        // Without a board (and without USB at all) opening fails the way the link expects.
        EXPECT_EQ(backend->UsbOpenDevice(backend->UsbGetDeviceCount()), -1);
        // No open succeeded here, so handle 5 belongs to no device. The return type is a bare byte
        // with no room for an error code, and a failed read gives 0xFF.
        EXPECT_EQ(backend->UsbReadRegister(5, 0xE600), 0xFF);
    }
    // Otherwise a later test could be handed this board, still carrying product id 0x1234.
    SetProgramBoard(nullptr);
    // A null array means the variable was not set before, and it is already unset at this point.
    if (!old.isNull())
        qputenv("XOQ_BOARD", old);
}
