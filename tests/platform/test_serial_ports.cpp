// The serial port list read from a fixture sysfs tree, and the port-name table's numbers.

#include "SysfsTree.h"

#include "environment.h"
#include "natural_order.h"
#include "serial_ports.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <poll.h>

using platform::devicePathForPort;
using platform::presentSerialPorts;
using platform::scanTtyDevices;
using platform::SerialPortInfo;
using platform::TtyDevice;

namespace {

// Checks the port code in layers, from the devices found in a tree to the numbered ports built on
// them. scanTtyDevices is handed a root and returns kernel names, friendly names and identities.
// presentSerialPorts, devicePathForPort and the presence calls take no root, so the PortNameTable
// fixture installs its tree as the environment first. Numbers are remembered between calls, so the
// order in which a test adds, lists and removes devices decides what it should see. mbedBoard
// gives its boards the same USB strings, leaving the serial number to tell them apart.
SysfsTree::Usb mbedBoard(const QString& serial) {
    SysfsTree::Usb usb;
    usb.serial = serial;
    usb.interfaceString = QStringLiteral("mbed Serial Port");
    usb.productString = QStringLiteral("DAPLink CMSIS-DAP");
    return usb;
}

// Keeps the order of the scan, so one comparison checks both which devices are found and how they
// are sorted.
QStringList kernelNames(const QList<TtyDevice>& ttys) {
    QStringList names;
    for (const TtyDevice& tty : ttys)
        names.append(tty.kernelName);
    return names;
}

// Joins name and description into one text per port, such as "COM7 Made Up (/dev/x)", so a whole
// list is compared at once.
QStringList entries(const QList<SerialPortInfo>& ports) {
    QStringList texts;
    for (const SerialPortInfo& port : ports)
        texts.append(port.portName + QStringLiteral(" ") + port.friendlyName);
    return texts;
}

} // namespace

// --- reading sysfs -------------------------------------------------------------------------------

struct FriendlyNameCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* what;
    // Chooses between a ttyUSB0 entry made by addUsbSerial and a ttyACM0 entry made by addUsbAcm;
    // both must follow the same naming rule.
    bool usbSerialDriver;
    QString interfaceString;
    QString productString;
    QString expected;
};

class FriendlyName : public ::testing::TestWithParam<FriendlyNameCase> {};

TEST_P(FriendlyName, ComesFromInterfaceElseProductElseDefault) {
    const FriendlyNameCase& c = GetParam();
    SysfsTree tree;
    SysfsTree::Usb usb;
    usb.interfaceString = c.interfaceString;
    usb.productString = c.productString;
    const QString name = c.usbSerialDriver ? QStringLiteral("ttyUSB0") : QStringLiteral("ttyACM0");
    if (c.usbSerialDriver)
        tree.addUsbSerial(name, usb);
    else
        tree.addUsbAcm(name, usb);

    const QList<TtyDevice> ttys = scanTtyDevices(tree.root());

    // Stops the test here if the count is wrong, because the lines below index the list.
    ASSERT_EQ(ttys.size(), 1);
    EXPECT_EQ(ttys[0].kernelName, name);
    EXPECT_EQ(ttys[0].friendlyName, c.expected);
}

// Strings are trimmed before the choice is made: an interface string of three spaces counts as
// missing and gives way to the product, "DAPLink". With both strings empty the name is "Serial
// Port".
INSTANTIATE_TEST_SUITE_P(
    Cases, FriendlyName,
    ::testing::Values(
        FriendlyNameCase{"acm_interface", false, "mbed Serial Port", "DAPLink", "mbed Serial Port"},
        FriendlyNameCase{"acm_product", false, "", "DAPLink CMSIS-DAP", "DAPLink CMSIS-DAP"},
        FriendlyNameCase{"acm_neither", false, "", "", "Serial Port"},
        FriendlyNameCase{"acm_trimmed", false, "  mbed Serial Port \t", "", "mbed Serial Port"},
        FriendlyNameCase{"acm_blank_interface", false, "   ", "DAPLink", "DAPLink"},
        FriendlyNameCase{"usbserial_interface", true, "FT232R UART", "FT232R", "FT232R UART"},
        FriendlyNameCase{"usbserial_product", true, "", "CP2102 USB to UART", "CP2102 USB to UART"},
        FriendlyNameCase{"usbserial_neither", true, "", "", "Serial Port"}),
    [](const ::testing::TestParamInfo<FriendlyNameCase>& info) { return info.param.what; });

// Devices are added out of order on purpose. The virtual ones and the UARTs added with 0 (ttyS1
// and ttyS2) must drop out, while ttyS0, added with 4, stays. ttyACM10 must follow ttyACM2, which
// plain text order would reverse.
TEST(ScanTtyDevices, KeepsHardwareOnlyInNaturalOrder) {
    SysfsTree tree;
    tree.addVirtual(QStringLiteral("console"));
    tree.addVirtual(QStringLiteral("tty0"));
    tree.addVirtual(QStringLiteral("ptmx"));
    tree.addUsbSerial(QStringLiteral("ttyUSB0"), mbedBoard(QStringLiteral("D")));
    tree.addPlatformUart(QStringLiteral("ttyS1"), 0);
    tree.addUsbAcm(QStringLiteral("ttyACM10"), mbedBoard(QStringLiteral("C")));
    tree.addPlatformUart(QStringLiteral("ttyS0"), 4);
    tree.addUsbAcm(QStringLiteral("ttyACM2"), mbedBoard(QStringLiteral("B")));
    tree.addPlatformUart(QStringLiteral("ttyS2"), 0);
    tree.addUsbAcm(QStringLiteral("ttyACM0"), mbedBoard(QStringLiteral("A")));

    EXPECT_EQ(kernelNames(scanTtyDevices(tree.root())),
              (QStringList{"ttyACM0", "ttyACM2", "ttyACM10", "ttyS0", "ttyUSB0"}));
}

TEST(ScanTtyDevices, RealUartIsNamedSerialPortAndKnownByItsKernelName) {
    SysfsTree tree;
    tree.addPlatformUart(QStringLiteral("ttyS0"), 4);

    const QList<TtyDevice> ttys = scanTtyDevices(tree.root());

    ASSERT_EQ(ttys.size(), 1);
    EXPECT_EQ(ttys[0].friendlyName, QStringLiteral("Serial Port"));
    // With no USB data to build on, the identity falls back to the kernel name.
    EXPECT_EQ(ttys[0].identity, QStringLiteral("tty:ttyS0"));
}

TEST(ScanTtyDevices, MissingTreeGivesNoPorts) {
    EXPECT_TRUE(scanTtyDevices(QStringLiteral("/nonexistent/sys")).isEmpty());
}

TEST(ScanTtyDevices, IdentityNamesTheUsbFunctionNotTheKernelName) {
    SysfsTree tree;
    SysfsTree::Usb usb = mbedBoard(QStringLiteral("0240000034544e45"));
    usb.vendor = QStringLiteral("0d28");
    usb.product = QStringLiteral("0204");
    usb.interfaceNumber = QStringLiteral("01");
    tree.addUsbAcm(QStringLiteral("ttyACM3"), usb);

    // The parts are vendor, product, serial number and interface number; ttyACM3 appears nowhere,
    // so the identity outlives a change of name. value(0) yields a default entry for an empty
    // list, so a failed scan is reported as a mismatch instead of an index error.
    EXPECT_EQ(scanTtyDevices(tree.root()).value(0).identity,
              QStringLiteral("usb:0d28:0204:0240000034544e45:01"));
}

TEST(ScanTtyDevices, TwoInterfacesOfOneBoardHaveTwoIdentities) {
    SysfsTree tree;
    SysfsTree::Usb usb = mbedBoard(QStringLiteral("S1"));
    usb.usbPort = QStringLiteral("1-4");
    usb.interfaceNumber = QStringLiteral("00");
    tree.addUsbAcm(QStringLiteral("ttyACM0"), usb);
    // Only the interface number changes between the two entries, from 00 to 02, so it alone must
    // separate the identities.
    usb.interfaceNumber = QStringLiteral("02");
    tree.addUsbAcm(QStringLiteral("ttyACM1"), usb);

    const QList<TtyDevice> ttys = scanTtyDevices(tree.root());

    ASSERT_EQ(ttys.size(), 2);
    EXPECT_NE(ttys[0].identity, ttys[1].identity);
}

// Vendor, product and interface number are equal and no serial number is set, so the identity
// needs something beyond these to keep two adapters from sharing one port number.
TEST(ScanTtyDevices, IdenticalDevicesWithoutSerialNumberStayApart) {
    SysfsTree tree;
    SysfsTree::Usb adapter;
    adapter.vendor = QStringLiteral("1a86");
    adapter.product = QStringLiteral("7523");
    adapter.interfaceNumber = QStringLiteral("00");
    tree.addUsbSerial(QStringLiteral("ttyUSB0"), adapter);
    tree.addUsbSerial(QStringLiteral("ttyUSB1"), adapter);

    const QList<TtyDevice> ttys = scanTtyDevices(tree.root());

    ASSERT_EQ(ttys.size(), 2);
    EXPECT_NE(ttys[0].identity, ttys[1].identity);
}

// A serial number cannot be relied on to be unique: these boards match in every field the test
// sets, yet need separate identities.
TEST(ScanTtyDevices, ClonesSharingASerialNumberStayApart) {
    SysfsTree tree;
    tree.addUsbAcm(QStringLiteral("ttyACM0"), mbedBoard(QStringLiteral("SAME")));
    tree.addUsbAcm(QStringLiteral("ttyACM1"), mbedBoard(QStringLiteral("SAME")));

    const QList<TtyDevice> ttys = scanTtyDevices(tree.root());

    ASSERT_EQ(ttys.size(), 2);
    EXPECT_NE(ttys[0].identity, ttys[1].identity);
}

// --- natural order -------------------------------------------------------------------------------

struct OrderCase {
    const char* a;
    const char* b;
    // The expected result of naturalLess(a, b); false for equal names, as a sort's comparison
    // requires.
    bool aFirst;
};

class NaturalOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(NaturalOrder, ComparesDigitRunsByValue) {
    const OrderCase& c = GetParam();
    EXPECT_EQ(platform::naturalLess(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.aFirst)
        << c.a << " vs " << c.b;
}

// Letters are compared before any later digits, so ttyACM9 precedes ttyS0 and ttyS10 precedes
// ttyUSB0. A name that is a prefix of the other comes first. 01 and 1 have the same value, but
// tty01 still goes before tty1, so different spellings never tie.
INSTANTIATE_TEST_SUITE_P(
    Cases, NaturalOrder,
    ::testing::Values(OrderCase{"ttyACM2", "ttyACM10", true},
                      OrderCase{"ttyACM10", "ttyACM2", false},
                      OrderCase{"ttyACM1", "ttyACM1", false}, OrderCase{"ttyACM9", "ttyS0", true},
                      OrderCase{"ttyS10", "ttyUSB0", true}, OrderCase{"tty", "tty0", true},
                      OrderCase{"tty01", "tty1", true}, OrderCase{"tty1", "tty01", false},
                      OrderCase{"ttyS", "ttyACM", false}));

// --- the port-name table -------------------------------------------------------------------------

class PortNameTable : public ::testing::Test {
protected:
    // The calls under test take no root argument, so they must be pointed at the fixture tree
    // before any of them runs.
    void SetUp() override { tree.useAsEnvironment(); }

    QString dev(const char* kernelName) const {
        return tree.devRoot() + QLatin1Char('/') + QLatin1String(kernelName);
    }

    SysfsTree tree;
};

TEST_F(PortNameTable, ListsPortsNumberedInFirstSeenOrder) {
    tree.addUsbAcm(QStringLiteral("ttyACM0"), mbedBoard(QStringLiteral("A")));
    tree.addPlatformUart(QStringLiteral("ttyS0"), 4);

    // Neither device has been seen before, so numbers follow the sorted order: ttyACM0 takes 1 and
    // ttyS0 takes 2.
    EXPECT_EQ(entries(presentSerialPorts()),
              (QStringList{QStringLiteral("COM1 mbed Serial Port (%1)").arg(dev("ttyACM0")),
                           QStringLiteral("COM2 Serial Port (%1)").arg(dev("ttyS0"))}));

    tree.addUsbAcm(QStringLiteral("ttyACM1"), mbedBoard(QStringLiteral("B")));
    // This call is what gives board B number 3. Without it B and C would first be seen together,
    // and C, sorted first as ttyACM0, would take 3.
    ASSERT_EQ(presentSerialPorts().size(), 3);
    // A newcomer that sorts first still gets the next number; the others keep theirs.
    tree.remove(QStringLiteral("ttyACM0"));
    tree.addUsbAcm(QStringLiteral("ttyACM0"), mbedBoard(QStringLiteral("C")));

    // The list stays sorted by kernel name, not by number, hence 4, 3, 2. Number 1 still belongs
    // to the removed board A and is not handed to C.
    EXPECT_EQ(entries(presentSerialPorts()),
              (QStringList{QStringLiteral("COM4 mbed Serial Port (%1)").arg(dev("ttyACM0")),
                           QStringLiteral("COM3 mbed Serial Port (%1)").arg(dev("ttyACM1")),
                           QStringLiteral("COM2 Serial Port (%1)").arg(dev("ttyS0"))}));
}

TEST_F(PortNameTable, BoardThatComesBackUnderAnotherNameKeepsItsNumber) {
    tree.addUsbAcm(QStringLiteral("ttyACM0"), mbedBoard(QStringLiteral("BOARD")));
    ASSERT_EQ(presentSerialPorts().value(0).portName, QStringLiteral("COM1"));
    EXPECT_EQ(devicePathForPort(1), dev("ttyACM0"));

    // Unplugged while its old tty was still held open: it comes back as ttyACM1.
    tree.remove(QStringLiteral("ttyACM0"));
    // The number stays reserved while the board is away, but leads to no path.
    EXPECT_EQ(devicePathForPort(1), QString());
    tree.addUsbAcm(QStringLiteral("ttyACM1"), mbedBoard(QStringLiteral("BOARD")));

    // The same serial number gives the same identity, so number 1 now leads to the new kernel
    // name.
    EXPECT_EQ(devicePathForPort(1), dev("ttyACM1"));
    EXPECT_EQ(entries(presentSerialPorts()),
              QStringList{QStringLiteral("COM1 mbed Serial Port (%1)").arg(dev("ttyACM1"))});
}

// Asking for a path has to scan and number the devices by itself. In sorted order ttyACM1 is the
// second, so it gets 2, and the later list must agree.
TEST_F(PortNameTable, NumberAskedBeforeAnyListFillsTheTable) {
    tree.addUsbAcm(QStringLiteral("ttyACM0"), mbedBoard(QStringLiteral("A")));
    tree.addUsbAcm(QStringLiteral("ttyACM1"), mbedBoard(QStringLiteral("B")));

    EXPECT_EQ(devicePathForPort(2), dev("ttyACM1"));
    EXPECT_EQ(presentSerialPorts().value(1).portName, QStringLiteral("COM2"));
}

TEST_F(PortNameTable, NumbersThatNameNoPresentDeviceGiveNoPath) {
    tree.addUsbAcm(QStringLiteral("ttyACM0"), mbedBoard(QStringLiteral("A")));

    // Covers numbers below the range, unassigned ones within it (2 and 255) and ones above it.
    for (int number : {-1, 0, 2, 255, 256, 1000})
        EXPECT_EQ(devicePathForPort(number), QString()) << number;
    // Shows that the table was filled, so the empty paths above did not come from a failed scan.
    EXPECT_EQ(devicePathForPort(1), dev("ttyACM0"));
}

TEST_F(PortNameTable, ResetForgetsNumbers) {
    tree.addUsbAcm(QStringLiteral("ttyACM0"), mbedBoard(QStringLiteral("A")));
    // Called only for its effect: it gives board A number 1, so that board B is given 2 below.
    presentSerialPorts();
    tree.remove(QStringLiteral("ttyACM0"));
    tree.addUsbAcm(QStringLiteral("ttyACM0"), mbedBoard(QStringLiteral("B")));
    ASSERT_EQ(presentSerialPorts().value(0).portName, QStringLiteral("COM2"));

    platform::resetPortNameTable();

    // With the table emptied, board B is numbered as if seen for the first time.
    EXPECT_EQ(presentSerialPorts().value(0).portName, QStringLiteral("COM1"));
}

TEST_F(PortNameTable, DevicesPastTheLastNumberAreLeftOut) {
    // ttyS0 to ttyS254 take COM1 to COM255, so the number is always one above the index.
    for (int i = 0; i < 255; ++i) {
        tree.addPlatformUart(QStringLiteral("ttyS%1").arg(i), 4);
    }
    ASSERT_EQ(presentSerialPorts().size(), 255);
    // The 256th device finds no number left and must be missing from the list, without pushing out
    // an earlier one.
    tree.addPlatformUart(QStringLiteral("ttyS255"), 4);

    const QList<SerialPortInfo> ports = presentSerialPorts();

    ASSERT_EQ(ports.size(), 255);
    EXPECT_EQ(ports.last().portName, QStringLiteral("COM255"));
    EXPECT_EQ(devicePathForPort(255), dev("ttyS254"));
}

TEST_F(PortNameTable, DeviceLinkLeadsToTheFixtureNode) {
    tree.addUsbAcm(QStringLiteral("ttyACM0"), mbedBoard(QStringLiteral("A")));
    tree.linkDevice(QStringLiteral("ttyACM0"), QStringLiteral("/dev/null"));

    // The path returned is the link itself, so opening the port would open the node the test
    // chose.
    EXPECT_EQ(QFileInfo(devicePathForPort(1)).symLinkTarget(), QStringLiteral("/dev/null"));
}

TEST_F(PortNameTable, MadeUpListStandsInForSysfs) {
    tree.addUsbAcm(QStringLiteral("ttyACM0"), mbedBoard(QStringLiteral("A")));
    // While this function is set, its list replaces the scan entirely: ttyACM0 is in the tree but
    // is not listed.
    platform::environment().serialPorts = [] {
        return QList<SerialPortInfo>{{QStringLiteral("COM7"), QStringLiteral("Made Up (/dev/x)")}};
    };

    EXPECT_EQ(entries(presentSerialPorts()), QStringList{QStringLiteral("COM7 Made Up (/dev/x)")});

    platform::environment().serialPorts = nullptr;
    // Clearing the function brings the scan back, and the made-up COM7 has not shifted the
    // numbering.
    EXPECT_EQ(presentSerialPorts().value(0).portName, QStringLiteral("COM1"));
}

// --- presence, and waiting for its change --------------------------------------------------------

namespace {

// A timeout of 0 makes poll return at once. Nothing is read from the descriptor, so asking does
// not use up the news.
bool readable(const platform::ChangeSignal& signal) {
    struct pollfd watched = {signal.fd, POLLIN, 0};
    return poll(&watched, 1, 0) > 0 && (watched.revents & POLLIN) != 0;
}

} // namespace

// The device folder's descriptor is ready when a node comes or goes; news an event loop took from
// it (portPresenceSignalled) still make the next portPresent() look again.
TEST_F(PortNameTable, PresenceChangesMakeTheDeviceFolderReady) {
    tree.addUsbAcm(QStringLiteral("ttyACM0"), mbedBoard(QStringLiteral("A")));
    tree.linkDevice(QStringLiteral("ttyACM0"), QStringLiteral("/dev/null"));
    const platform::ChangeSignal signal = platform::portPresenceSignal();
    // The readable() helper polls for input only, so a signal that becomes ready in another way
    // would make the checks below meaningless.
    ASSERT_EQ(signal.ready, platform::ChangeSignal::Ready::Readable);
    EXPECT_TRUE(platform::portPresent(1));
    // Nothing may be pending before the first change, or the loop could mistake old news for new.
    EXPECT_FALSE(readable(signal));

    // Removal has to come first, because the node exists at this point; the second round then puts
    // it back. QFile::remove deletes the link, not the /dev/null it leads to.
    for (const bool there : {false, true}) {
        SCOPED_TRACE(there ? "back" : "gone");
        if (there)
            tree.linkDevice(QStringLiteral("ttyACM0"), QStringLiteral("/dev/null"));
        else
            ASSERT_TRUE(QFile::remove(dev("ttyACM0")));
        EXPECT_TRUE(readable(platform::portPresenceSignal()));
        platform::portPresenceSignalled();
        EXPECT_FALSE(readable(platform::portPresenceSignal())) << "the news is taken";
        // The descriptor is quiet again by now, so an answer based on it alone would still be the
        // one from before the change.
        EXPECT_EQ(platform::portPresent(1), there);
    }
}
