// USTI route-file lines and readings lines, written by hand column by column,
// and the one codec object that serves both directions.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "conduit/formats/USTI.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/conduit/formats/CodecFiles.h"

namespace wexal::testing {
namespace {

using F = CodecField;

// One route line of six-digit readings, 192 characters; the comments give
// the columns.
std::string RouteLine(const std::string& meterId = "12345:D         ") {
    // Each piece fills a fixed run of columns, so a meterId of other than 16 characters shifts
    // every later column; "METER123        " is 8 characters plus 8 blanks.
    return "R01"                             // 0-2      route
           "ACCOUNT 0042    "                // 3-18     account
           + meterId +                       // 19-34    meter id
           "12 ELM ST           "            // 35-54    address
           "BEWARE OF DOG                 "  // 55-84    message
           + std::string(14, ' ') +          // 85-98
           "200000"                          // 99-104   maximum
           "    "                            // 105-108
           "000100"                          // 109-114  minimum
           "    "                            // 115-118
           "150000"                          // 119-124  previous
           "06"                              // 125-126  digits
           "    "                            // 127-130
           "149000"                          // 131-136  current
           + std::string(12, ' ') +          // 137-148
           "07"                              // 149-150  response code
           "S"                               // 151      service
           "JONES MARY                    "  // 152-181  name
           "WATER     ";                     // 182-191  meter type
}

TEST(USTIRouteFileTest, ReadsTheColumnsOfALine) {
    // The pieces sum to 3+16+16+20+30+14+6+4+6+4+6+2+4+6+12+2+1+30+10 = 192, so this check catches
    // any hand-typed piece of the wrong width before the field checks can mislead.
    ASSERT_EQ(RouteLine().size(), 192u);
    TempDir dir;
    USTIInterface usti;
    ReadLine(usti, dir, RouteLine());
    // Values come back without trailing blanks ("ACCOUNT 0042    " reads as "ACCOUNT 0042"), and
    // UserDef counts as present even though it is empty.
    const std::map<F, std::string> expected = {
        {F::Route, "R01"},
        {F::Account, "ACCOUNT 0042"},
        {F::MeterID, "12345:D"},
        {F::Address, "12 ELM ST"},
        {F::Message, "BEWARE OF DOG"},
        {F::MaxRead, "200000"},
        {F::MinRead, "000100"},
        {F::PrvRead, "150000"},
        {F::Digits, "06"},
        {F::Current, "149000"},
        {F::ResponseCode, "07"},
        {F::Service, "S"},
        {F::BillingName, "JONES MARY"},
        {F::MeterType, "WATER"},
        {F::UserDef, ""},
        // A demand meter: the number in front of ":D", twelve digits.
        {F::MeterTagNbr, "000000012345"},
        {F::ReadType, "P"},
    };
    // The field's number in the message tells which of the seventeen entries failed.
    for (const auto& [field, text] : expected) {
        EXPECT_EQ(usti.Field(field), text) << static_cast<int>(field);
        EXPECT_TRUE(usti.HasField(field)) << static_cast<int>(field);
    }
    EXPECT_EQ(usti.RouteOfFile(), "R01");
}

TEST(USTIRouteFileTest, MeterWithoutDemandMarkHasNoTag) {
    TempDir dir;
    USTIInterface usti;
    // Only the second line's values are checked, so a tag or read type left over from the first,
    // demand line would fail here.
    OpenRouteFile(usti, dir, RouteLine() + "\r\n" + RouteLine("METER123        ") + "\r\n");
    ASSERT_EQ(usti.Read(), VendorMeter::kRecordRead);
    ASSERT_EQ(usti.Read(), VendorMeter::kRecordRead);
    EXPECT_EQ(usti.Field(F::MeterTagNbr), "");
    // Without the ":D" mark the read type is "S", where the demand line gave "P".
    EXPECT_EQ(usti.Field(F::ReadType), "S");
}

TEST(USTIRouteFileTest, NoDigitCountMeansNineDigits) {
    std::string line = RouteLine();
    // Blanking columns 125-126 removes the digit count: the six-digit "200000" then comes back as
    // nine characters, with three blanks in front.
    line.replace(125, 2, "  ");
    TempDir dir;
    USTIInterface usti;
    ReadLine(usti, dir, line);
    EXPECT_EQ(usti.Field(F::MaxRead), "   200000");
    EXPECT_EQ(usti.Field(F::Current), "   149000");
}

// What the upload hands over for one meter.
void SetMeter(USTIInterface& usti) {
    // The values stay set on the object, so a second Write reuses every one that is not set again.
    const std::pair<F, std::string> fields[] = {
        {F::Route, "R01"},
        // The second half of the joined name keeps its blanks.
        {F::Account, "ACCOUNT 0042                  "},
        {F::MeterID, "000000012345"},
        {F::Address, "12 ELM ST"},
        {F::Message, "BEWARE OF DOG"},
        {F::MaxRead, "200000"},
        {F::MinRead, "000100"},
        {F::PrvRead, "150000"},
        {F::Digits, "06"},
        {F::Current, "151234"},
        {F::ReadingDate, "240315"},
        {F::ReadingTime, "0930"},
        {F::ResponseCode, "07"},
        {F::Service, "S"},
        {F::BillingName, "JONES MARY                    "},
    };
    for (const auto& [field, text] : fields) {
        usti.SetField(field, text);
    }
}

TEST(USTIReadingsLineTest, WritesTheLineBackWithTheReading) {
    // The line is 192 characters plus CR LF. Readings are widened to ten zero-padded digits, so
    // the maximum starts at column 95 here but at 99 in a route line, and the name moves from 152
    // to 153.
    const std::string expected =
        "R01"                             // 0-2      route
        "ACCOUNT 0042    "                // 3-18     account
        "000000012345    "                // 19-34    meter id
        "12 ELM ST           "            // 35-54    address
        "BEWARE OF DOG                 "  // 55-84    message
        "          "                      // 85-94
        "0000200000"                      // 95-104   maximum
        "0000000100"                      // 105-114  minimum
        "0000150000"                      // 115-124  previous
        "06"                              // 125-126  digits
        "0000151234"                      // 127-136  current
        "240315"                          // 137-142  date
        "0930"                            // 143-146  time
        "  "                              // 147-148
        "07"                              // 149-150  response code
        "S"                               // 151      service
        " "                               // 152
        "JONES MARY                    "  // 153-182  name
        "         "                       // 183-191  meter type
        "\r\n";
    TempDir dir;
    USTIInterface usti;
    const auto path = dir / "readings.txt";
    // The second argument 1 opens the file for writing; USTIInterfaceTest shows that a Read after
    // it reports the wrong mode.
    ASSERT_EQ(usti.Open(path.string(), 1), 0);
    SetMeter(usti);
    ASSERT_EQ(usti.Write(), 0);
    // Six characters at column 143 run over the two blanks at 147-148 without moving the response
    // code, as the check at 149 shows.
    usti.SetField(F::ReadingTime, "101500");
    usti.SetField(F::MaxRead, "1234");
    // The meter type keeps only its first nine characters: "WATER METER" is written as "WATER
    // MET".
    usti.SetField(F::MeterType, "WATER METER");
    ASSERT_EQ(usti.Write(), 0);
    ASSERT_EQ(usti.Close(), 0);

    const std::string file = ReadFile(path);
    // Two writes give two lines of 194 bytes each, so the second line starts at byte 194.
    ASSERT_EQ(file.size(), 2 * 194u);
    EXPECT_EQ(file.substr(0, 194), expected);
    const std::string second = file.substr(194);
    EXPECT_EQ(second.substr(143, 6), "101500");
    EXPECT_EQ(second.substr(149, 2), "07");
    EXPECT_EQ(second.substr(95, 10), "0000001234");
    EXPECT_EQ(second.substr(183, 11), "WATER MET\r\n");
}

TEST(USTIInterfaceTest, ModeFollowsTheOpenThatSucceededLast) {
    std::vector<std::string> boxes;
    // Every message box text is collected here, so the last check can prove that no wrong-mode
    // call showed one.
    msgbox::SetCapture(
        [&boxes](const std::string&, const std::string& text) { boxes.push_back(text); });
    TempDir dir;
    const auto route = dir / "route.txt";
    const auto readings = dir / "readings.txt";
    WriteFile(route, RouteLine() + "\r\n");
    USTIInterface usti;

    // Constructed: neither direction. A wrong-mode Read shows no box.
    EXPECT_EQ(usti.Read(), VendorMeter::kWrongMode);
    // In the wrong mode Write returns -2, while Read returns kWrongMode.
    EXPECT_EQ(usti.Write(), -2);

    ASSERT_EQ(usti.Open(route.string()), 0);
    EXPECT_EQ(usti.Write(), -2);
    ASSERT_EQ(usti.Open(readings.string(), 1), 0);
    EXPECT_EQ(usti.Path(), readings.string());
    EXPECT_EQ(usti.Read(), VendorMeter::kWrongMode);

    // A failed Open leaves the mode as it was.
    EXPECT_EQ(usti.Open((dir / "missing" / "route.txt").string()), -1);
    EXPECT_EQ(usti.Read(), VendorMeter::kWrongMode);
    ASSERT_EQ(usti.Open(route.string()), 0);
    EXPECT_EQ(usti.Read(), VendorMeter::kRecordRead);
    EXPECT_EQ(usti.Field(F::Route), "R01");
    // Clearing the capture before the check keeps later tests from writing into this test's
    // vector.
    msgbox::SetCapture({});
    EXPECT_TRUE(boxes.empty());
}

TEST(USTIInterfaceTest, BothPartsShareOneRecord) {
    // Deleting through either part's pointer frees the whole object.
    std::unique_ptr<VendorReading> asReading = std::make_unique<USTIInterface>();
    asReading->SetField(F::Route, "R07");
    // The reference form of dynamic_cast throws std::bad_cast if the object is not a
    // USTIInterface, so this line checks the object's type as well as the shared field.
    EXPECT_EQ(dynamic_cast<USTIInterface&>(*asReading).Field(F::Route), "R07");
    std::unique_ptr<VendorMeter> asMeter = std::make_unique<USTIInterface>();
    // A fresh object already reports Current as present when asked through its VendorMeter part.
    EXPECT_TRUE(asMeter->HasField(F::Current));
}

}  // namespace
}  // namespace wexal::testing
