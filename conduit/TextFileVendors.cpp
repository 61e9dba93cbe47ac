/*
 * Builds one constant descriptor per billing-system text format and lists them so a format can be
 * found by number. Each descriptor binds a name, the numbers that select it, a WexalConduit upload
 * member, factories for its meter and reading codecs, an exception rule and the mask of reading
 * fields it sends, plus optional hooks that replace or adjust single steps. The templates in the
 * anonymous namespace adapt the upload members and the shared VerifyTextFileSortOrder and
 * DownloadRouteFile into one TextFileRoutines triple per descriptor, keyed on the descriptor
 * itself. All() returns the list, and ForNumber searches it in order.
 */
#include "conduit/TextFileVendors.h"

#include <cstdio>

#include "conduit/HHMeter.h"
#include "conduit/TextFileRoad.h"
#include "conduit/WexalConduit.h"
#include "conduit/formats/AVR.h"
#include "conduit/formats/AccuFund.h"
#include "conduit/formats/Caselle.h"
#include "conduit/formats/Connekt.h"
#include "conduit/formats/Custom1.h"
#include "conduit/formats/DataPointe.h"
#include "conduit/formats/DataTech.h"
#include "conduit/formats/Datawest.h"
#include "conduit/formats/ElDorado.h"
#include "conduit/formats/Incode.h"
#include "conduit/formats/IncodeCMS.h"
#include "conduit/formats/Infinitec.h"
#include "conduit/formats/LogHH.h"
#include "conduit/formats/MunicipalSoftware.h"
#include "conduit/formats/NorthStar.h"
#include "conduit/formats/OurTown.h"
#include "conduit/formats/PowerMgr.h"
#include "conduit/formats/PrairiFire.h"
#include "conduit/formats/QuikWater.h"
#include "conduit/formats/RAMAR.h"
#include "conduit/formats/RMSBadger.h"
#include "conduit/formats/SCA.h"
#include "conduit/formats/Thoroughbred.h"
#include "conduit/formats/USTI.h"

namespace {

// Stored as a plain function pointer in makeMeter, so each call builds a new default-constructed
// codec; Codec must convert to VendorMeter through unique_ptr.
template <class Codec>
std::unique_ptr<VendorMeter> MakeMeter() {
    return std::make_unique<Codec>();
}

// Reading-side twin of MakeMeter; USTI passes the same USTIInterface type to both, so that type
// fills both roles.
template <class Codec>
std::unique_ptr<VendorReading> MakeReading() {
    return std::make_unique<Codec>();
}

// The driver's upload, adapted to the members' own signature.
template <auto upload>
std::int32_t CallUpload(WexalConduit& conduit, const std::string& readingsPath,
                        std::int32_t captureExceptions, const std::string& exceptionsFile) {
    // upload is a WexalConduit member pointer fixed at compile time, so each vendor gets its own
    // instantiation, and its address fits the plain function pointer in TextFileRoutines. The
    // signed flag becomes unsigned, so 0 stays 0 and 1 stays 1.
    return (conduit.*upload)(readingsPath, static_cast<std::uint32_t>(captureExceptions),
                             exceptionsFile);
}

// The check and the download of a route file that a sync holds open: the
// members take paths, for callers of their own.
template <const TextFileVendor& vendor>
std::int32_t VerifyOpenFile(const OpenRouteFile& file) {
    // The descriptor is a reference template argument, so it needs static storage; the
    // namespace-scope constinit descriptors below qualify, and the one function shape serves every
    // format.
    return VerifyTextFileSortOrder(vendor, file);
}

template <const TextFileVendor& vendor>
std::int32_t DownloadOpenFile(WexalConduit& conduit, const OpenRouteFile& file,
                              std::string& routeOfFile) {
    // Passes the caller's routeOfFile string by reference straight through to DownloadRouteFile,
    // together with this vendor's descriptor.
    return DownloadRouteFile(conduit, vendor, file, routeOfFile);
}

// Only the descriptor's address is needed here, not its value, so each descriptor below can name
// itself inside its own initializer. The three entries follow the member order of
// TextFileRoutines: upload, verify, download.
template <auto upload, const TextFileVendor& vendor>
constexpr TextFileRoutines kRoutines = {&CallUpload<upload>, &VerifyOpenFile<vendor>,
                                        &DownloadOpenFile<vendor>};

using C = CodecField;

// Union of masks with |: the shared reading fields plus ResponseText.
constexpr CodecFieldMask kWithResponseText = kCommonReadingFields | FieldMask({C::ResponseText});
// Same shared set with both ResponseText and UserDef added; used by PowerMgr, PrairiFire, RAMAR,
// SCA and Thoroughbred.
constexpr CodecFieldMask kWithResponseTextAndUserDef =
    kCommonReadingFields | FieldMask({C::ResponseText, C::UserDef});

// Connekt and RMSBadger: the meter block of the route file goes back whole.
constexpr CodecFieldMask kConnektFamilyFields =
    kWithResponseText |
    FieldMask({C::MeterSerialNbr, C::SelectedRoute, C::UserDef, C::RouteSequence, C::Digits,
               C::MeterType, C::PrvReading, C::MaxReading, C::MinReading});

// Their lines take the route from the write itself.
template <class Codec>
std::int32_t WriteForRoute(VendorReading& codec, const std::string& route) {
    // The static_cast is unchecked: the codec must come from the same descriptor's makeReading,
    // which is why Connekt pairs WriteForRoute<ConnektReading> with MakeReading<ConnektReading>,
    // and RMSBadger does the same with its own type.
    return static_cast<Codec&>(codec).Write(route);
}

// AVR: every uploaded route starts with a header line naming it.
std::int32_t WriteAVRHeader(VendorReading& codec, const std::string& route) {
    // Unchecked cast as well; it holds only because kAVR's makeReading builds an AVRReading.
    auto& avr = static_cast<AVRReading&>(codec);
    // The route goes into SelectedRoute before WriteHeader, so the header line is written with it;
    // WriteHeader's status is returned unchanged.
    avr.SetField(C::SelectedRoute, route);
    return avr.WriteHeader();
}

// Incode: the reading of a demand meter goes over in ten-thousandths; the
// meter record keeps its own text.
void ScaleIncodeDemandReading(const HHMeter& meter, const std::string& /*route*/,
                              VendorReading& codec) {
    // The test goes through IsSingleChar on MeterType with 'D'; for any other type this hook
    // leaves the codec's CurReading as it was. The route argument is not used.
    if (IsSingleChar(meter.MeterType, 'D')) {
        codec.SetField(C::CurReading, IncodeReading::DemandReading(meter.CurReading));
    }
}

// IncodeCMS: its compact line has no room for the name and the address.
constexpr CodecFieldMask kIncodeCMSFields =
    (kCommonReadingFields & ~FieldMask({C::BillingName, C::ServiceAddress})) |
    FieldMask({C::MeterType});

// USTI: the billing system's name and account travel joined in the meter's
// BillingName, as two halves of 30 characters.
constexpr std::size_t kUSTINameHalf = 30;

// Pads on the right with spaces up to width and never cuts: "ACME" at width 30 becomes 4 letters
// and 26 spaces, while a 35-character text comes back whole.
std::string PaddedBehind(const std::string& text, std::size_t width) {
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

// USTI's readings line names its fields its own way.
void HandOverUSTIReading(const HHMeter& meter, const std::string& route, VendorReading& codec) {
    // Splits BillingName at 30 characters. A 45-character name sends its first 30 as BillingName
    // and the last 15 as Account; a name of 30 or fewer sends an empty Account; characters past 60
    // are dropped.
    const std::string& name = meter.BillingName;
    codec.SetField(C::Route, route);
    codec.SetField(C::Service, meter.ServiceUniqueID);
    codec.SetField(C::BillingName, name.substr(0, kUSTINameHalf));
    // The size test keeps substr from starting past the end, since substr throws when its start
    // exceeds the size.
    codec.SetField(C::Account, name.size() > kUSTINameHalf
                                   ? name.substr(kUSTINameHalf, kUSTINameHalf)
                                   : std::string());
    codec.SetField(C::MeterID, meter.MeterTagNbr);
    codec.SetField(C::Address, meter.ServiceAddress);
    codec.SetField(C::MaxRead, meter.MaxReading);
    codec.SetField(C::MinRead, meter.MinReading);
    codec.SetField(C::PrvRead, meter.PrvReading);
    codec.SetField(C::Current, meter.CurReading);
}

// USTI's route file carries no sequence: meters are numbered within their
// route. Its current reading comes down with the meter.
void FillUSTIMeter(const VendorMeter& record, std::uint32_t meterNumber, HHMeter& meter) {
    // Sixteen bytes hold any 32-bit value in decimal plus the terminator; %03u pads to three
    // digits, so meter 7 becomes "007" and meter 1234 stays "1234".
    char sequence[16];
    std::snprintf(sequence, sizeof sequence, "%03u", static_cast<unsigned>(meterNumber));
    meter.ServiceUniqueID = record.Field(C::Service);
    meter.MeterTagNbr = record.Field(C::MeterTagNbr);
    meter.MeterSerialNbr = record.Field(C::MeterID);
    meter.MeterType = record.Field(C::MeterType);
    meter.RouteSequence = sequence;
    meter.Digits = record.Field(C::Digits);
    meter.PrvReading = record.Field(C::PrvRead);
    meter.MaxReading = record.Field(C::MaxRead);
    meter.MinReading = record.Field(C::MinRead);
    meter.CurReading = record.Field(C::Current);
    // Rebuilds the joined form that HandOverUSTIReading splits: the name padded to 30, then the
    // account padded to 30. A name "SMITH" with account "A12" gives 60 characters, with "A12"
    // starting at offset 30.
    meter.BillingName = PaddedBehind(record.Field(C::BillingName), kUSTINameHalf) +
                        PaddedBehind(record.Field(C::Account), kUSTINameHalf);
    meter.ServiceAddress = record.Field(C::Address);
    meter.Message = record.Field(C::Message);
    meter.Status = "U";
    meter.ReadType = record.Field(C::ReadType);
    meter.UserDef = record.Field(C::UserDef);
}

}  // namespace

namespace text_file_vendors {

// Designated initializers must follow TextFileVendor's declaration order, so new entries must keep
// that order; members left out take their defaults. numbers lists the values ForNumber matches for
// this format.
constinit const TextFileVendor kAccuFund = {
    .word = "AccuFund",
    .numbers = {8},
    .routines = kRoutines<&WexalConduit::UploadAccuFund, kAccuFund>,
    .makeMeter = MakeMeter<AccuFundMeter>,
    .makeReading = MakeReading<AccuFundReading>,
    .rule = ExceptionRule::A,
    .readingFields = kCommonReadingFields,
};

// The only descriptor that sets writeRouteHeader; it sends SelectedRoute, RouteSequence,
// MeterSerialNbr and MeterType on top of the shared fields.
constinit const TextFileVendor kAVR = {
    .word = "AVR",
    .numbers = {1},
    .routines = kRoutines<&WexalConduit::UploadAVR, kAVR>,
    .makeMeter = MakeMeter<AVRMeter>,
    .makeReading = MakeReading<AVRReading>,
    .rule = ExceptionRule::A,
    .readingFields = kCommonReadingFields | FieldMask({C::SelectedRoute, C::RouteSequence,
                                                       C::MeterSerialNbr, C::MeterType}),
    .writeRouteHeader = WriteAVRHeader,
};

// Ten numbers map to this one descriptor, so ForNumber(2) and ForNumber(37) both return kCaselle.
constinit const TextFileVendor kCaselle = {
    .word = "Caselle",
    .numbers = {2, 10, 19, 26, 27, 29, 32, 33, 34, 37},
    .routines = kRoutines<&WexalConduit::UploadCaselle, kCaselle>,
    .makeMeter = MakeMeter<CaselleMeter>,
    .makeReading = MakeReading<CaselleReading>,
    .rule = ExceptionRule::C,
    .readingFields = kCommonReadingFields |
                     FieldMask({C::RouteSequence, C::ResponseText, C::MeterSerialNbr, C::UserDef}),
    .sortMessage = SortMessage::Long,
};

// Shares kConnektFamilyFields and the starInReadingsPath, firstRecordMayBeHeader and
// logsFileWithoutMeters flags with RMSBadger; its writeReading instantiation must name the same
// type that makeReading builds.
constinit const TextFileVendor kConnekt = {
    .word = "Connekt",
    .numbers = {31},
    .routines = kRoutines<&WexalConduit::UploadConnekt, kConnekt>,
    .makeMeter = MakeMeter<ConnektMeter>,
    .makeReading = MakeReading<ConnektReading>,
    .rule = ExceptionRule::B,
    .readingFields = kConnektFamilyFields,
    .starInReadingsPath = true,
    .writeReading = WriteForRoute<ConnektReading>,
    .sortMessage = SortMessage::Long,
    .firstRecordMayBeHeader = true,
    .logsFileWithoutMeters = true,
};

// Sends the route, serial number, reading limits, sequence, digits and previous reading on top of
// kWithResponseText.
constinit const TextFileVendor kCustom1 = {
    .word = "Custom1",
    .numbers = {20},
    .routines = kRoutines<&WexalConduit::UploadCustom1, kCustom1>,
    .makeMeter = MakeMeter<Custom1Meter>,
    .makeReading = MakeReading<Custom1Reading>,
    .rule = ExceptionRule::B,
    .readingFields =
        kWithResponseText | FieldMask({C::SelectedRoute, C::MeterSerialNbr, C::MaxReading,
                                       C::MinReading, C::RouteSequence, C::Digits, C::PrvReading}),
    .sortMessage = SortMessage::Long,
};

constinit const TextFileVendor kDataPointe = {
    .word = "DataPointe",
    .numbers = {22},
    .routines = kRoutines<&WexalConduit::UploadDataPointe, kDataPointe>,
    .makeMeter = MakeMeter<DataPointeMeter>,
    .makeReading = MakeReading<DataPointeReading>,
    .rule = ExceptionRule::B,
    .readingFields = kWithResponseText |
                     FieldMask({C::RouteSequence, C::MeterType, C::MeterSerialNbr, C::MaxReading,
                                C::MinReading, C::Message, C::Digits, C::UserDef}),
    .sortMessage = SortMessage::Long,
};

constinit const TextFileVendor kDataTech = {
    .word = "DataTech",
    .numbers = {15},
    .routines = kRoutines<&WexalConduit::UploadDataTech, kDataTech>,
    .makeMeter = MakeMeter<DataTechMeter>,
    .makeReading = MakeReading<DataTechReading>,
    .rule = ExceptionRule::C,
    .readingFields = kWithResponseText,
};

constinit const TextFileVendor kDatawest = {
    .word = "Datawest",
    .numbers = {3},
    .routines = kRoutines<&WexalConduit::UploadDatawest, kDatawest>,
    .makeMeter = MakeMeter<DatawestMeter>,
    .makeReading = MakeReading<DatawestReading>,
    .rule = ExceptionRule::A,
    .readingFields = kCommonReadingFields,
};

constinit const TextFileVendor kElDorado = {
    .word = "ElDorado",
    .numbers = {4},
    .routines = kRoutines<&WexalConduit::UploadElDorado, kElDorado>,
    .makeMeter = MakeMeter<ElDoradoMeter>,
    .makeReading = MakeReading<ElDoradoReading>,
    .rule = ExceptionRule::A,
    .readingFields = kCommonReadingFields,
};

// adjustReading is ScaleIncodeDemandReading, so only this format rewrites CurReading for meters
// whose type is 'D'.
constinit const TextFileVendor kIncode = {
    .word = "Incode",
    .numbers = {13},
    .routines = kRoutines<&WexalConduit::UploadIncode, kIncode>,
    .makeMeter = MakeMeter<IncodeMeter>,
    .makeReading = MakeReading<IncodeReading>,
    .rule = ExceptionRule::A,
    .readingFields = kCommonReadingFields | FieldMask({C::MeterType}),
    .adjustReading = ScaleIncodeDemandReading,
};

// Its mask starts from the shared fields with BillingName and ServiceAddress removed by & ~, so
// the result lacks them even though the shared set includes them.
constinit const TextFileVendor kIncodeCMS = {
    .word = "IncodeCMS",
    .numbers = {6},
    .routines = kRoutines<&WexalConduit::UploadIncodeCMS, kIncodeCMS>,
    .makeMeter = MakeMeter<IncodeCMSMeter>,
    .makeReading = MakeReading<IncodeCMSReading>,
    .rule = ExceptionRule::A,
    .readingFields = kIncodeCMSFields,
};

constinit const TextFileVendor kInfinitec = {
    .word = "Infinitec",
    .numbers = {5},
    .routines = kRoutines<&WexalConduit::UploadInfinitec, kInfinitec>,
    .makeMeter = MakeMeter<InfinitecMeter>,
    .makeReading = MakeReading<InfinitecReading>,
    .rule = ExceptionRule::A,
    .readingFields = kWithResponseText | FieldMask({C::MeterType}),
};

// Sets starInReadingsPath and logsFileWithoutMeters like the Connekt family, but keeps the default
// writeReading.
constinit const TextFileVendor kLogHH = {
    .word = "LogHH",
    .numbers = {24},
    .routines = kRoutines<&WexalConduit::UploadLogHH, kLogHH>,
    .makeMeter = MakeMeter<LogHHMeter>,
    .makeReading = MakeReading<LogHHReading>,
    .rule = ExceptionRule::B,
    .readingFields =
        kWithResponseText | FieldMask({C::SelectedRoute, C::UserDef, C::RouteSequence, C::MeterType,
                                       C::PrvReading, C::MaxReading, C::MinReading}),
    .starInReadingsPath = true,
    .sortMessage = SortMessage::Long,
    .logsFileWithoutMeters = true,
};

// Two numbers, 7 and 23, both select this descriptor.
constinit const TextFileVendor kMunicipalSoftware = {
    .word = "MunicipalSoftware",
    .numbers = {7, 23},
    .routines = kRoutines<&WexalConduit::UploadMunicipalSoftware, kMunicipalSoftware>,
    .makeMeter = MakeMeter<MunicipalSoftwareMeter>,
    .makeReading = MakeReading<MunicipalSoftwareReading>,
    .rule = ExceptionRule::B,
    .readingFields = kWithResponseText,
};

constinit const TextFileVendor kNorthStar = {
    .word = "NorthStar",
    .numbers = {36},
    .routines = kRoutines<&WexalConduit::UploadNorthStar, kNorthStar>,
    .makeMeter = MakeMeter<NorthStarMeter>,
    .makeReading = MakeReading<NorthStarReading>,
    .rule = ExceptionRule::B,
    .readingFields =
        kWithResponseText |
        FieldMask({C::MeterType, C::UserDef, C::Message, C::PrvReading, C::MeterSerialNbr,
                   C::RouteSequence, C::MaxReading, C::MinReading, C::ReadType, C::Digits}),
    .sortMessage = SortMessage::Long,
};

constinit const TextFileVendor kOurTown = {
    .word = "OurTown",
    .numbers = {17},
    .routines = kRoutines<&WexalConduit::UploadOurTown, kOurTown>,
    .makeMeter = MakeMeter<OurTownMeter>,
    .makeReading = MakeReading<OurTownReading>,
    .rule = ExceptionRule::B,
    .readingFields = kWithResponseText |
                     FieldMask({C::MeterSerialNbr, C::MaxReading, C::MinReading, C::RouteSequence}),
};

constinit const TextFileVendor kPowerMgr = {
    .word = "PowerMgr",
    .numbers = {14},
    .routines = kRoutines<&WexalConduit::UploadPowerMgr, kPowerMgr>,
    .makeMeter = MakeMeter<PowerMgrMeter>,
    .makeReading = MakeReading<PowerMgrReading>,
    .rule = ExceptionRule::B,
    .readingFields = kWithResponseTextAndUserDef,
};

// The only descriptor here that sets captureNotice.
constinit const TextFileVendor kPrairiFire = {
    .word = "PrairiFire",
    .numbers = {18},
    .routines = kRoutines<&WexalConduit::UploadPrairiFire, kPrairiFire>,
    .makeMeter = MakeMeter<PrairiFireMeter>,
    .makeReading = MakeReading<PrairiFireReading>,
    .rule = ExceptionRule::B,
    .readingFields = kWithResponseTextAndUserDef,
    .captureNotice = "going to write exception",
    .sortMessage = SortMessage::Long,
};

constinit const TextFileVendor kQuikWater = {
    .word = "QuikWater",
    .numbers = {9},
    .routines = kRoutines<&WexalConduit::UploadQuikWater, kQuikWater>,
    .makeMeter = MakeMeter<QuikWaterMeter>,
    .makeReading = MakeReading<QuikWaterReading>,
    .rule = ExceptionRule::A,
    .readingFields = kCommonReadingFields,
};

constinit const TextFileVendor kRAMAR = {
    .word = "RAMAR",
    .numbers = {25},
    .routines = kRoutines<&WexalConduit::UploadRAMAR, kRAMAR>,
    .makeMeter = MakeMeter<RAMARMeter>,
    .makeReading = MakeReading<RAMARReading>,
    .rule = ExceptionRule::B,
    .readingFields = kWithResponseTextAndUserDef | FieldMask({C::SelectedRoute}),
    .sortMessage = SortMessage::Long,
};

// Same flags and field mask as kConnekt; only the word, numbers, upload member and codec types
// differ.
constinit const TextFileVendor kRMSBadger = {
    .word = "RMSBadger",
    .numbers = {30},
    .routines = kRoutines<&WexalConduit::UploadRMSBadger, kRMSBadger>,
    .makeMeter = MakeMeter<RMSBadgerMeter>,
    .makeReading = MakeReading<RMSBadgerReading>,
    .rule = ExceptionRule::B,
    .readingFields = kConnektFamilyFields,
    .starInReadingsPath = true,
    .writeReading = WriteForRoute<RMSBadgerReading>,
    .sortMessage = SortMessage::Long,
    .firstRecordMayBeHeader = true,
    .logsFileWithoutMeters = true,
};

constinit const TextFileVendor kSCA = {
    .word = "SCA",
    .numbers = {35},
    .routines = kRoutines<&WexalConduit::UploadSCA, kSCA>,
    .makeMeter = MakeMeter<SCAMeter>,
    .makeReading = MakeReading<SCAReading>,
    .rule = ExceptionRule::B,
    .readingFields =
        kWithResponseTextAndUserDef |
        FieldMask({C::SelectedRoute, C::Message, C::PrvReading, C::MeterSerialNbr, C::RouteSequence,
                   C::MaxReading, C::MinReading, C::ReadType, C::Digits}),
    .sortMessage = SortMessage::Long,
};

constinit const TextFileVendor kThoroughbred = {
    .word = "Thoroughbred",
    .numbers = {21},
    .routines = kRoutines<&WexalConduit::UploadThoroughbred, kThoroughbred>,
    .makeMeter = MakeMeter<ThoroughbredMeter>,
    .makeReading = MakeReading<ThoroughbredReading>,
    .rule = ExceptionRule::B,
    .readingFields = kWithResponseTextAndUserDef,
    .sortMessage = SortMessage::Long,
};

// routeField is C::Route, the same field HandOverUSTIReading sets; fillMeter is FillUSTIMeter, so
// downloaded meters get numbered sequences and the joined BillingName. provisionalEntries is None
// only here.
constinit const TextFileVendor kUSTI = {
    .word = "USTI",
    .numbers = {11},
    .routines = kRoutines<&WexalConduit::UploadUSTI, kUSTI>,
    .makeMeter = MakeMeter<USTIInterface>,
    .makeReading = MakeReading<USTIInterface>,
    .rule = ExceptionRule::A,
    // The rest goes over under USTI's own field names.
    .readingFields =
        FieldMask({C::Message, C::ResponseCode, C::Digits, C::ReadingDate, C::ReadingTime}),
    .adjustReading = HandOverUSTIReading,
    .noReadingsText = "Wexal conduit - No readings to upload",
    .routeField = C::Route,
    .provisionalEntries = ProvisionalEntries::None,
    .fillMeter = FillUSTIMeter,
};

// Search order for ForNumber: the first descriptor whose numbers contain the value wins. All 24
// descriptors in this file appear exactly once, and none shares a number with another; a new
// descriptor that is not added here cannot be found.
std::span<const TextFileVendor* const> All() {
    static constexpr const TextFileVendor* kAll[] = {&kAccuFund,
                                                     &kCaselle,
                                                     &kDataTech,
                                                     &kDatawest,
                                                     &kElDorado,
                                                     &kInfinitec,
                                                     &kMunicipalSoftware,
                                                     &kPowerMgr,
                                                     &kPrairiFire,
                                                     &kQuikWater,
                                                     &kThoroughbred,
                                                     &kConnekt,
                                                     &kLogHH,
                                                     &kRMSBadger,
                                                     &kNorthStar,
                                                     &kOurTown,
                                                     &kRAMAR,
                                                     &kSCA,
                                                     &kUSTI,
                                                     &kAVR,
                                                     &kCustom1,
                                                     &kDataPointe,
                                                     &kIncode,
                                                     &kIncodeCMS};
    // The span refers to a static array, so it stays valid after the call returns.
    return kAll;
}

const TextFileVendor* ForNumber(std::uint16_t number) {
    for (const TextFileVendor* vendor : All()) {
        for (std::uint16_t own : vendor->numbers) {
            // A zero entry never matches, so ForNumber(0) always returns null.
            if (own != 0 && own == number) {
                return vendor;
            }
        }
    }
    // Also returned for 12, 16 and 28, which no list here contains, and for anything above 37;
    // callers must check for null.
    return nullptr;
}

}  // namespace text_file_vendors
