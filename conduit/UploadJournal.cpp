#include "conduit/UploadJournal.h"
#include "platform/files/Flush.h"
#include "platform/files/FolderShare.h"
#include "platform/files/RegularFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>
#include <utility>

namespace {

using wexal::files::SharedFolder;

constexpr const char* kPending = "pending";
constexpr const char* kCommitted = "committed";
constexpr const char* kContinued = "continued";
constexpr const char* kWhole = "whole";
// Far more than the journal of the largest route list; anything longer is no
// journal of ours.
constexpr std::size_t kLongestJournal = 16u << 20;

// The billing file and the journal are regular files: anything else put in
// the place of one is refused at once, never followed, waited on or opened.
int OpenRegular(const SharedFolder& folder, const std::string& name, int flags, mode_t mode = 0) {
    int error = 0;
    return folder.OpenFile(name, flags, mode, error);
}

bool FlushAndClose(int fd) {
    if (fd < 0) {
        return false;
    }
    const bool synced = wexal::files::FlushFile(fd) == 0;
    return ::close(fd) == 0 && synced;
}

bool FsyncFile(const SharedFolder& folder, const std::string& name) {
    return FlushAndClose(OpenRegular(folder, name, O_RDONLY));
}

bool Missing(int error) {
    return error == ENOENT || error == ENOTDIR;
}

struct FileState {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
};

// False when the file is there but cannot be examined, or is no regular file.
bool Examine(const SharedFolder& folder, const std::string& name, FileState& state) {
    state = FileState{};
    struct stat info {};
    if (const int error = folder.Look(name, info); error != 0) {
        return Missing(error);
    }
    if (!S_ISREG(info.st_mode)) {
        return false;
    }
    state.exists = true;
    state.device = static_cast<std::uint64_t>(info.st_dev);
    state.inode = static_cast<std::uint64_t>(info.st_ino);
    state.size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

// 1 with the file's bytes, 0 when it does not exist, -1 when it cannot be
// read or is too long to be a journal.
int ReadJournal(const SharedFolder& folder, const std::string& name, std::string& text) {
    text.clear();
    int error = 0;
    const int fd = folder.OpenFile(name, O_RDONLY, 0, error);
    if (fd < 0) {
        return Missing(error) ? 0 : -1;
    }
    char buffer[4096];
    int result = 1;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 || text.size() + static_cast<std::size_t>(got) > kLongestJournal) {
            result = -1;
            break;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return result;
}

// Cuts the file examined as `examined` to `length`: whatever took its name
// since is left alone.
bool CutFile(const SharedFolder& folder, const std::string& name, const FileState& examined,
             std::uint64_t length) {
    const int fd = OpenRegular(folder, name, O_WRONLY);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const bool cut =
        ::fstat(fd, &info) == 0 && static_cast<std::uint64_t>(info.st_dev) == examined.device &&
        static_cast<std::uint64_t>(info.st_ino) == examined.inode &&
        ::ftruncate(fd, static_cast<off_t>(length)) == 0 && wexal::files::FlushFile(fd) == 0;
    return ::close(fd) == 0 && cut;
}

// Removes a regular file under the temporary name, left by a sync killed
// while it wrote the journal. False when the name holds anything else.
bool RemoveLeftTemporary(const SharedFolder& folder, const std::string& name) {
    struct stat info {};
    const int error = folder.Look(name, info);
    if (error != 0) {
        return Missing(error);
    }
    return S_ISREG(info.st_mode) && folder.Remove(name) == 0;
}

bool NextToken(std::string_view& rest, std::string_view& token) {
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) {
        return false;
    }
    token = rest.substr(0, space);
    rest.remove_prefix(space + 1);
    return true;
}

template <typename Number>
bool NextNumber(std::string_view& rest, Number& number) {
    std::string_view token;
    if (!NextToken(rest, token) || token.empty()) {
        return false;
    }
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), number);
    return error == std::errc() && end == token.data() + token.size();
}

}  // namespace

UploadJournal::UploadJournal(std::string file)
    : file_(std::move(file)), path_(file_ + std::string(kSuffix)) {
    folder_ = std::make_shared<const SharedFolder>(SharedFolder::Holding(file_, fileName_));
    journalName_ = fileName_ + std::string(kSuffix);
}

bool UploadJournal::Found() const {
    struct stat info {};
    return !Missing(folder_->Look(journalName_, info));
}

// One line: state, start, end, device, inode, handheld, route record, then
// the route to the line end (a route name may hold blanks).
std::string UploadJournal::Format(const Record& record) {
    std::string line = record.state == State::Pending     ? kPending
                       : record.state == State::Committed ? kCommitted
                       : record.state == State::Continued ? kContinued
                                                          : kWhole;
    for (const std::uint64_t number : {record.start, record.end, record.device, record.inode,
                                       static_cast<std::uint64_t>(record.handheld),
                                       static_cast<std::uint64_t>(record.routeRecord)}) {
        line += ' ';
        line += std::to_string(number);
    }
    line += ' ';
    line += record.route;
    line += '\n';
    return line;
}

bool UploadJournal::Parse(std::string_view rest, Record& record) {
    if (rest.empty() || rest.back() != '\n') {
        return false;
    }
    rest.remove_suffix(1);
    std::string_view state;
    if (!NextToken(rest, state)) {
        return false;
    }
    if (state == kPending) {
        record.state = State::Pending;
    } else if (state == kCommitted) {
        record.state = State::Committed;
    } else if (state == kContinued) {
        record.state = State::Continued;
    } else if (state == kWhole) {
        record.state = State::Whole;
    } else {
        return false;
    }
    if (!NextNumber(rest, record.start) || !NextNumber(rest, record.end) ||
        !NextNumber(rest, record.device) || !NextNumber(rest, record.inode) ||
        !NextNumber(rest, record.handheld) || !NextNumber(rest, record.routeRecord) ||
        rest.find('\n') != std::string_view::npos) {
        return false;
    }
    record.route.assign(rest);
    return true;
}

bool UploadJournal::ParseAll(const std::string& text, std::vector<Record>& records) {
    records.clear();
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t newline = rest.find('\n');
        // A record cut short by a power loss while it was added was never
        // forced to disk, so nothing that follows it happened: the records
        // before it tell where the upload stood. A lone record is written
        // whole or not at all, so a cut one is damage.
        if (newline == std::string_view::npos && !records.empty()) {
            break;
        }
        Record record;
        if (!Parse(rest.substr(0, newline == std::string_view::npos ? rest.size() : newline + 1),
                   record)) {
            return false;
        }
        records.push_back(std::move(record));
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
    }
    return !records.empty();
}

std::optional<std::uint64_t> UploadJournal::CutPoint(const std::vector<Record>& records,
                                                     std::uint64_t size, std::uint32_t handheld,
                                                     const RouteAwaitsUpload& routeAwaitsUpload) {
    const Record& last = records.back();
    const bool ownHandheld = handheld != 0 && last.handheld == handheld;
    if (last.state == State::Continued) {
        // The marks that outlast a power loss are those of the first routes:
        // the first route still to be uploaded and every later one go.
        if (ownHandheld) {
            for (const Record& record : records) {
                if (record.state == State::Continued &&
                    routeAwaitsUpload(record.route, record.routeRecord) == true) {
                    return record.start;
                }
            }
        }
        // What follows the last committed route is a later one's, unmarked.
        return last.end;
    }
    if (last.state == State::Pending) {
        return last.start;  // killed while appending: the route cannot have been marked
    }
    // A committed route that never created the file appended nothing. Lines
    // followed by others' stay.
    const bool fileWasMissing = last.device == 0 && last.inode == 0;
    if (!fileWasMissing && ownHandheld && size == last.end &&
        routeAwaitsUpload(last.route, last.routeRecord) == true) {
        return last.start;
    }
    return std::nullopt;
}

bool UploadJournal::Delivered(const Record& record) const {
    return settledHandheld_ != 0 && record.handheld == settledHandheld_ &&
           routeAwaitsUpload_(record.route, record.routeRecord) == false;
}

UploadJournal::Settled UploadJournal::Settle(std::uint32_t handheld,
                                             const RouteAwaitsUpload& routeAwaitsUpload,
                                             Purpose purpose) {
    settledRoute_.clear();
    settledHandheld_ = handheld;
    routeAwaitsUpload_ = routeAwaitsUpload;
    whole_.clear();
    std::string text;
    const int read = ReadJournal(*folder_, journalName_, text);
    if (read == 0) {
        return Settled::Nothing;
    }
    std::vector<Record> records;
    if (read < 0 || !ParseAll(text, records)) {
        return Settled::Failed;
    }
    FileState now;
    if (!Examine(*folder_, fileName_, now)) {
        return Settled::Failed;
    }
    // The whole records kept by earlier settlings come first; the records of
    // the upload that did not reach its end follow.
    std::vector<Record> upload;
    for (Record& record : records) {
        (record.state == State::Whole ? whole_ : upload).push_back(std::move(record));
    }
    bool changed = !upload.empty();
    Settled outcome = Settled::Kept;
    if (!upload.empty()) {
        const Record& last = upload.back();
        settledRoute_ = last.route;
        const bool fileWasMissing = last.device == 0 && last.inode == 0;
        const bool sameFile =
            now.exists &&
            (fileWasMissing || (now.device == last.device && now.inode == last.inode));
        if (sameFile && now.size > upload.front().start) {
            const std::optional<std::uint64_t> cut =
                CutPoint(upload, now.size, handheld, routeAwaitsUpload);
            if (cut && now.size > *cut) {
                if (!CutFile(*folder_, fileName_, now, *cut)) {
                    return Settled::Failed;
                }
                now.size = *cut;
                outcome = Settled::CutBack;
            }
        }
        // Lines after a pending record belong to no route that can have been
        // marked; the committed routes' lines that stay, whoever wrote them,
        // stand whole until their handheld settles them. Lines that a file
        // moved away took along stay there; lines cut off (by a settling
        // killed before it could remove the journal) are gone.
        if (last.state != State::Pending) {
            for (const Record& record : upload) {
                const bool committed = record.state == State::Continued ||
                                       (record.state == State::Committed && &record == &last);
                if (committed && record.end > record.start && record.handheld != 0 &&
                    (!sameFile || now.size >= record.end)) {
                    Record whole = record;
                    whole.state = State::Whole;
                    whole_.push_back(std::move(whole));
                }
            }
        }
    }
    // This handheld's routes marked uploaded since, or gone from its list,
    // are settled for good.
    changed =
        std::erase_if(whole_, [this](const Record& record) { return Delivered(record); }) > 0 ||
        changed;
    if (changed && !whole_.empty() && !Write(nullptr)) {
        return Settled::Failed;
    }
    if (whole_.empty()) {
        // Found again, a pending journal would cut lines appended after it.
        if (const int error = folder_->Remove(journalName_); error != 0 && error != ENOENT) {
            return Settled::Failed;
        }
        RemoveLeftTemporary(*folder_, journalName_ + std::string(kTempSuffix));
    }
    if (purpose == Purpose::Tidy &&
        std::any_of(whole_.begin(), whole_.end(),
                    [handheld](const Record& record) { return record.handheld != handheld; })) {
        return Settled::Undecided;
    }
    return outcome;
}

bool UploadJournal::StandsWhole(const std::string& route, std::uint32_t routeRecord) const {
    return settledHandheld_ != 0 &&
           std::any_of(whole_.begin(), whole_.end(), [&](const Record& record) {
               return record.handheld == settledHandheld_ && record.route == route &&
                      record.routeRecord == routeRecord;
           });
}

bool UploadJournal::Begin(const std::string& route, std::uint32_t routeRecord,
                          std::uint32_t handheld) {
    FileState now;
    if (!Examine(*folder_, fileName_, now)) {
        return false;
    }
    record_ = Record{};
    record_.start = now.size;
    record_.end = now.size;
    record_.device = now.device;
    record_.inode = now.inode;
    record_.handheld = handheld;
    record_.routeRecord = routeRecord;
    record_.route = route;
    fileIsNew_ = !now.exists;
    return Write(&record_);
}

bool UploadJournal::Commit() {
    FileState now;
    if (!Examine(*folder_, fileName_, now)) {
        return false;
    }
    if (now.exists && !FsyncFile(*folder_, fileName_)) {
        return false;
    }
    record_.state = State::Committed;
    record_.end = now.size;
    record_.device = now.device;
    record_.inode = now.inode;
    return Write(&record_);
}

// The route's lines are forced to disk before the record that says they are
// whole, and that record before the route can be marked uploaded. The
// journal's own name lasts since Begin; a file that Begin did not find lasts
// once its folder is flushed.
std::optional<JournalCommit> UploadJournal::PrepareCommit() {
    FileState now;
    if (!Examine(*folder_, fileName_, now)) {
        return std::nullopt;
    }
    JournalCommit commit;
    commit.folder_ = folder_;
    // A route that added nothing (no exceptions captured) needs no record:
    // the journal's last one still tells where the next lines begin.
    if (record_.state != State::Committed && now.size == record_.start) {
        return commit;
    }
    // A file that is not there has no lines to force: the record still
    // tells the next route where to begin.
    if (now.exists) {
        commit.file_ = fileName_;
        commit.flushFolder_ = fileIsNew_;
        fileIsNew_ = false;
    }
    record_.state = State::Continued;
    record_.end = now.size;
    record_.device = now.device;
    record_.inode = now.inode;
    commit.journal_ = journalName_;
    commit.record_ = Format(record_);
    return commit;
}

bool UploadJournal::CommitAndContinue() {
    const std::optional<JournalCommit> commit = PrepareCommit();
    return commit && commit->Run();
}

bool JournalCommit::Run() const {
    if (journal_.empty()) {
        return true;
    }
    if (!file_.empty() && !FsyncFile(*folder_, file_)) {
        return false;
    }
    if (flushFolder_ && folder_->Flush() != 0) {
        return false;
    }
    const int fd = OpenRegular(*folder_, journal_, O_WRONLY | O_APPEND);
    if (fd < 0) {
        return false;
    }
    const bool written =
        wexal::files::WriteWholly(fd, record_) == 0 && wexal::files::FlushFile(fd) == 0;
    return ::close(fd) == 0 && written;
}

bool UploadJournal::Continue(const std::string& route, std::uint32_t routeRecord) {
    FileState now;
    if (!Examine(*folder_, fileName_, now)) {
        return false;
    }
    // Still pending when the earlier routes added nothing: the next lines
    // begin where the journal began.
    const bool stillPending = record_.state == State::Pending && now.size == record_.start;
    const bool continued = record_.state == State::Continued && now.exists &&
                           now.size == record_.end && now.device == record_.device &&
                           now.inode == record_.inode;
    if (!stillPending && !continued) {
        return false;
    }
    if (continued) {
        record_.start = record_.end;
    }
    record_.route = route;
    record_.routeRecord = routeRecord;
    return true;
}

bool UploadJournal::End() {
    // The routes that stood whole and were marked in this upload go now,
    // so that the office need not wait for another sync.
    std::erase_if(whole_, [this](const Record& record) { return Delivered(record); });
    if (!whole_.empty()) {
        return Write(nullptr);
    }
    const int error = folder_->Remove(journalName_);
    return error == 0 || Missing(error);
}

// Written whole or not at all: a temporary file, made exclusively, forced to
// disk, renamed over the journal, and the folder forced to disk after the
// rename. Shared like the folder, so that another user's sync can settle it.
bool UploadJournal::Write(const Record* record) const {
    std::string text;
    for (const Record& whole : whole_) {
        text += Format(whole);
    }
    if (record != nullptr) {
        text += Format(*record);
    }
    const std::string temp = journalName_ + std::string(kTempSuffix);
    int error = 0;
    int fd = folder_->OpenFile(temp, O_WRONLY | O_CREAT | O_EXCL, 0644, error);
    if (fd < 0 && error == EEXIST && RemoveLeftTemporary(*folder_, temp)) {
        fd = folder_->OpenFile(temp, O_WRONLY | O_CREAT | O_EXCL, 0644, error);
    }
    if (fd < 0) {
        return false;
    }
    const bool written =
        wexal::files::ShareLikeFolder(fd, folder_->Descriptor(), /*file=*/true) == 0 &&
        wexal::files::WriteWholly(fd, text) == 0 && wexal::files::FlushFile(fd) == 0;
    // Renamed by name in the folder: a link under the journal's name would
    // itself be replaced, never what it names.
    if (!(::close(fd) == 0 && written) ||
        ::renameat(folder_->Descriptor(), temp.c_str(), folder_->Descriptor(),
                   journalName_.c_str()) != 0) {
        folder_->Remove(temp);
        return false;
    }
    return folder_->Flush() == 0;
}
