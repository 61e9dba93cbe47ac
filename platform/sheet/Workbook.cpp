/*
 * Opens an .xlsx workbook into memory, keeps its zip package and the parts needed to read cells,
 * and writes changed worksheets back into the same file. The constructor reads the file through
 * the shared folder's descriptor. Load then builds the package, shared strings, date styles and
 * worksheet list, and worksheets later ask LoadSheetPart for their cell parts. Save gathers the
 * modified parts, rewrites the package with them, replaces the file and only then adopts the new
 * bytes. Close drops the package, which Worksheets, LoadSheetPart and Save check through
 * CheckOpen.
 */
#include "platform/sheet/Workbook.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <map>
#include <set>
#include <system_error>

#include "platform/files/AtomicFile.h"
#include "platform/files/RegularFile.h"
#include "platform/sheet/PackageParts.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/WorkbookParts.h"

namespace wexal::sheet {

namespace {

// The start of an OLE compound file: the old binary workbooks, and the
// container of encrypted ones.
constexpr std::string_view kCompoundFileSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// The file the office chose in a dialog, links followed. A FIFO would hold
// the dialog until some writer came, and a device such as /dev/zero would be
// read until memory ran out.
std::string ReadChosenFile(const std::filesystem::path& path) {
    std::string bytes;
    int error = 0;
    // On failure, error receives the system's reason, which is turned into the description text.
    if (!files::ReadRegularFile(path, bytes, error)) {
        throw SheetError(kErrorCannotOpen, files::ErrorText(error));
    }
    return bytes;
}

// What `open` makes of the bytes `read` gives; every failure names the file.
template <typename Read, typename Open>
auto OpenFile(const std::filesystem::path& path, Read read, Open open) {
    try {
        std::string bytes = read();
        // This check runs before any zip parsing, so these files get their own message rather than
        // the generic one from PackageOf.
        if (std::string_view(bytes).starts_with(kCompoundFileSignature)) {
            throw SheetError(kErrorCannotOpen,
                             "it is an old binary workbook (.xls) or an encrypted one; only "
                             ".xlsx workbooks can be opened");
        }
        return open(std::move(bytes));
    } catch (const SheetError& error) {
        throw SheetError(kErrorCannotOpen,
                         "Cannot open the workbook " + path.string() + ": " + error.Description());
    }
}

std::unique_ptr<ZipPackage> PackageOf(std::string bytes) {
    try {
        return std::make_unique<ZipPackage>(std::move(bytes));
    } catch (const SheetError&) {
        throw SheetError(kErrorCannotOpen, "it is not an .xlsx workbook");
    }
}

}  // namespace

Worksheet& WorksheetCollection::Item(std::string_view name) {
    for (const auto& sheet : sheets_) {
        // Comparing sizes first lets strncasecmp, limited to name.size(), match whole names only,
        // so "sheet" does not match "Sheet1". The first match in workbook order wins.
        if (sheet->Name().size() == name.size() &&
            strncasecmp(sheet->Name().c_str(), name.data(), name.size()) == 0) {
            return *sheet;
        }
    }
    throw SheetError(kErrorNoSuchSheet, "The workbook " + workbook_->Path().string() +
                                            " has no worksheet named \"" + std::string(name) +
                                            "\"");
}

void WorksheetCollection::Add(std::string name, std::string partName) {
    sheets_.push_back(
        std::make_unique<Worksheet>(*workbook_, std::move(name), std::move(partName)));
}

Workbook::Workbook(std::filesystem::path path)
    : path_(std::move(path)),
      folder_(files::SharedFolder::Holding(path_.string(), name_)),
      worksheets_(*this) {
    // The billing folder may be shared: the workbook is reached in it,
    // never through a link another user put under its name, and stays open
    // so that the saved file lets in whom it did.
    const auto read = [this] {
        int error = 0;
        // file_ stays open after the read, because Save hands it to ReplaceFileInFolder; CloseFile
        // releases it.
        file_ = folder_.OpenFile(name_, O_RDONLY, 0, error);
        std::string bytes;
        // A negative file_ means OpenFile failed and has already set error.
        if (file_ < 0 || !files::ReadWholeFile(file_, bytes, error)) {
            throw SheetError(kErrorCannotOpen, files::ErrorText(error));
        }
        return bytes;
    };
    try {
        OpenFile(path_, read, [this](std::string bytes) { Load(std::move(bytes)); });
    } catch (...) {
        CloseFile();
        throw;
    }
}

std::vector<std::string> Workbook::WorksheetNames(const std::filesystem::path& path) {
    return OpenFile(
        path, [&path] { return ReadChosenFile(path); },
        [](std::string bytes) {
            // This package is temporary: only the workbook and relationship parts are read, and it
            // is freed on return.
            const std::unique_ptr<ZipPackage> package = PackageOf(std::move(bytes));
            std::vector<std::string> names;
            for (SheetEntry& sheet : ListWorksheets(*package, FindWorkbookParts(*package))) {
                names.push_back(std::move(sheet.name));
            }
            return names;
        });
}

Workbook::~Workbook() {
    CloseFile();
}

void Workbook::CloseFile() {
    if (file_ >= 0) {
        ::close(file_);
        file_ = -1;
    }
}

void Workbook::Load(std::string bytes) {
    package_ = PackageOf(std::move(bytes));
    const WorkbookParts parts = FindWorkbookParts(*package_);
    workbookPart_ = parts.workbookPart;
    // Relationships are scanned by type, and a later one of the same type overwrites an earlier
    // one. A shared-strings target that is absent fails the open, styles are parsed at once, and
    // the calc chain part is only remembered.
    for (const Relationship& relationship : parts.relationships) {
        if (HasRelationshipType(relationship, "sharedStrings")) {
            auto strings = ReadSharedStrings(*package_, relationship.part);
            if (!strings) {
                throw MissingPart(relationship.part);
            }
            sharedStrings_ = std::move(*strings);
        } else if (HasRelationshipType(relationship, "styles")) {
            dateStyles_ = DateStyles(ReadPart(relationship.part), relationship.part);
        } else if (HasRelationshipType(relationship, "calcChain")) {
            calcChainPart_ = relationship.part;
        }
    }
    for (SheetEntry& sheet : ListWorksheets(*package_, parts)) {
        worksheets_.Add(std::move(sheet.name), std::move(sheet.part));
    }
}

void Workbook::CheckOpen() const {
    if (!IsOpen()) {
        throw SheetError(kErrorClosed, "The workbook " + path_.string() + " is closed");
    }
}

std::string Workbook::ReadPart(const std::string& partName) const {
    return ReadPartOf(*package_, partName);
}

WorksheetCollection& Workbook::Worksheets() {
    CheckOpen();
    return worksheets_;
}

std::unique_ptr<SheetPart> Workbook::LoadSheetPart(const std::string& partName) {
    CheckOpen();
    // Each call parses the part again from the package's current bytes, using the workbook's
    // shared strings and date styles.
    return std::make_unique<SheetPart>(ReadPart(partName), partName, sharedStrings_, dateStyles_);
}

void Workbook::Save() {
    CheckOpen();
    // saved records which parts to mark saved only after the file is written, so a failed write
    // leaves them modified.
    std::map<std::string, std::string> replacements;
    std::vector<SheetPart*> saved;
    for (const auto& sheet : worksheets_.All()) {
        SheetPart* part = sheet->LoadedPart();
        // A sheet whose part was never loaded cannot hold changes.
        if (part != nullptr && part->Modified()) {
            replacements[part->PartName()] = part->Serialize();
            saved.push_back(part);
        }
    }
    if (replacements.empty()) {
        return;
    }
    std::set<std::string> removals;
    // The chain is dropped only when a formula was overwritten since the last save and a chain
    // exists. Its part is removed, its relationship is taken out of the workbook's relationships
    // part, and its content-type override is removed if that part exists.
    const bool dropCalcChain = formulaOverwritten_ && calcChainPart_.has_value();
    if (dropCalcChain) {
        removals.insert(*calcChainPart_);
        const std::string relationships = RelationshipsPartOf(workbookPart_);
        replacements[relationships] =
            RemoveRelationships(ReadPart(relationships), workbookPart_, "calcChain");
        if (const auto types = package_->Read(kContentTypesPart)) {
            replacements[kContentTypesPart] = RemoveContentTypeOverride(*types, *calcChainPart_);
        }
    }

    // The bytes are built before the file is touched, so a failure here leaves the file as it was.
    std::string bytes = package_->Rewrite(replacements, removals);
    try {
        files::ReplaceFileInFolder(folder_, name_, bytes, file_);
    } catch (const std::system_error& failure) {
        throw SheetError(kErrorCannotSave, failure.what());
    }
    // The package in memory follows the file only after the replacement succeeds; on failure it
    // keeps the old bytes.
    package_ = std::make_unique<ZipPackage>(std::move(bytes));
    for (SheetPart* part : saved) {
        part->MarkSaved();
    }
    if (dropCalcChain) {
        // This is cleared so that a later save does not try to remove a part that is already gone.
        calcChainPart_.reset();
    }
    formulaOverwritten_ = false;
}

void Workbook::Close() {
    for (const auto& sheet : worksheets_.All()) {
        // Unloading discards unsaved cell changes; once package_ is reset, IsOpen is false.
        sheet->Unload();
    }
    package_.reset();
    CloseFile();
}

}  // namespace wexal::sheet
