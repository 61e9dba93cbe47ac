// The journal of one route's upload into an append-only billing file (the
// readings file or the exceptions-capture file): "<file>.pending" beside it.
//
// A route's lines are appended in one go and the route is then marked
// uploaded on the handheld. A sync killed in between leaves lines (and often
// a cut last line) of a route that is still to be uploaded: its retry would
// write them twice, after a cut line. So before the first line the journal
// records where the file ends; once the lines are on disk it records where
// they end, and it is removed when the route is marked uploaded. The next
// upload into the file first settles a journal left behind:
//
// - "pending" (killed while appending): the route cannot have been marked
//   uploaded, so the file is cut back to where its lines began;
// - "committed" (killed before the mark was saved): the lines are whole. On
//   the handheld that wrote them, a route still to be uploaded has them cut
//   back, unless the file has grown since (they then stand whole, below); a
//   route marked uploaded keeps them. The route is known by its name and the unique id of its
//   record in the route list: the same route downloaded and read again since is another upload,
//   whose waiting must not cut the lines of this one.
//
// Whole lines that stay while their route's mark is unknown (another
// handheld's route, whose mark only that handheld shows; a route still to be
// uploaded whose lines cannot be cut, the file having grown or gone since)
// are kept in the journal as "whole" records of their handheld. They go
// before the records of any later upload into the file, which keeps them, and
// stay until their own handheld's next sync: a route of theirs that is marked
// uploaded (or is gone from the list) drops them, and one still to be
// uploaded is marked without its lines being written again (StandsWhole).
// Whatever became of the file since, those lines went into it whole. So the
// journal stays, and the office neither rolls nor clears the file, until that
// handheld syncs again.
//
// An upload of several routes into one file keeps one journal for all of
// them (CommitAndContinue, Continue): each route's lines are forced to disk
// and then its "continued" record is added, which also says that whatever
// follows its lines is a later route's, not yet committed. The routes are
// marked uploaded one by one, but their marks need last on disk only before
// the journal goes. The marks that survive a power loss are those of the
// first routes (each save of the route list holds the earlier marks): on the
// handheld that wrote the journal the file is cut back to where the first
// route still to be uploaded began; otherwise (no such route, or another
// handheld's journal) to the end of the last route, since what follows it is
// a later route's, which cannot have been marked. The routes whose lines
// stay are then as one route's committed lines are: kept as "whole" records
// while their marks are unknown.
//
// A file that is no longer the one the journal was written for (moved away,
// shortened) is never cut.
//
// The file, the journal and its temporary file are reached relative to their
// folder, opened once (platform/files/SharedFolder.h): the folder may be
// shared, and a link, FIFO or device put under one of the names is refused,
// never followed or opened.
//
// A journal written before "whole" records existed holds one upload's records
// only, and is settled as above.
//
// The caller holds the file's billing-file lock (platform/billingfile) from
// before Settle until End: the journal is one per file, and one that Settle
// finds is then never that of an upload still under way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/SharedFolder.h"

// The lasting half of a route's commit (UploadJournal::PrepareCommit): it
// touches only the file and its journal, by their names in their folder, so it
// may run on a thread of its own while the next route's lines are made.
class JournalCommit {
  public:
    // Forces the file's lines to disk (and a new file's folder), then adds
    // the record that says where they end and forces the journal. True when
    // there was nothing to do.
    bool Run() const;

  private:
    friend class UploadJournal;
    std::shared_ptr<const wexal::files::SharedFolder> folder_;
    std::string file_;          // empty when there is no file to force
    bool flushFolder_ = false;  // the file's name is still to be flushed
    std::string journal_;       // empty: the route added nothing, no record is needed
    std::string record_;
};

class UploadJournal {
  public:
    enum class Settled {
        Nothing,    // no journal
        Kept,       // its lines stay, or there was nothing to cut
        CutBack,    // the file was cut back to where that upload began
        Failed,     // the journal or the file could not be read or cut: append nothing
        Undecided,  // it stays (Tidy): its lines hang on marks that only another handheld shows
    };

    enum class Purpose {
        // The caller appends next: the routes of another handheld keep their
        // lines, kept in the journal as whole until that handheld settles them.
        Append,
        // Nothing is appended: the same, but a journal that stays is Undecided.
        Tidy,
    };

    // What the journal's name adds to the file's.
    static constexpr std::string_view kSuffix = ".pending";
    // What the journal's temporary file adds to the journal's name.
    static constexpr std::string_view kTempSuffix = ".tmp";

    explicit UploadJournal(std::string file);

    const std::string& File() const { return file_; }
    // "<file>.pending".
    const std::string& Path() const { return path_; }
    // The route named by the journal that Settle found (for its log line).
    const std::string& SettledRoute() const { return settledRoute_; }
    // Whether something has the journal's name (or it cannot be looked at).
    bool Found() const;

    // Whether one of the synced handheld's routes, by name and record id, is
    // still to be uploaded; nullopt when its route list cannot be read.
    using RouteAwaitsUpload =
        std::function<std::optional<bool>(const std::string& route, std::uint32_t routeRecord)>;

    // Settles a journal left by an upload that did not reach its end, and
    // the whole lines it keeps. `handheld` identifies the handheld being
    // synced (0: unknown). Call it before Begin: Begin, Commit and End keep
    // the whole records that stay.
    Settled Settle(std::uint32_t handheld, const RouteAwaitsUpload& routeAwaitsUpload,
                   Purpose purpose = Purpose::Append);
    // After Settle: whether this handheld's route, by name and record id,
    // has its lines whole in the file already. It is marked uploaded without
    // writing them again.
    bool StandsWhole(const std::string& route, std::uint32_t routeRecord) const;

    // Before the route's first line: records where the file ends (a missing
    // file counts as empty). False when the journal cannot be written.
    bool Begin(const std::string& route, std::uint32_t routeRecord, std::uint32_t handheld);
    // After its last line: forces the file to disk and records where the
    // route's lines end. False when either fails.
    bool Commit();
    // Commit for an upload that may go on with later routes into the file:
    // the record is added to the journal, which is forced to disk in place.
    bool CommitAndContinue();
    // CommitAndContinue in two halves. Where the route's lines end is taken
    // now (the caller has written them all), and the journal goes on from
    // there at once: Continue may follow before the returned half has run.
    // The route may be marked uploaded only once that half returned true.
    // Nullopt when the file cannot be examined.
    std::optional<JournalCommit> PrepareCommit();
    // Before the first line of the next route, after CommitAndContinue:
    // nothing is written, the journal already says where its lines begin.
    // False when the file changed since.
    bool Continue(const std::string& route, std::uint32_t routeRecord);
    // The route is marked uploaded, or its lines were taken back: removes
    // the journal, or leaves only the whole records that still stay. False
    // when it stays as it was (a later Settle deals with it).
    bool End();

  private:
    enum class State { Pending, Committed, Continued, Whole };
    struct Record {
        State state = State::Pending;
        std::uint64_t start = 0;
        std::uint64_t end = 0;
        std::uint64_t device = 0;  // 0 with inode 0: the file did not exist
        std::uint64_t inode = 0;
        std::uint32_t handheld = 0;
        std::uint32_t routeRecord = 0;
        std::string route;
    };

    static std::string Format(const Record& record);
    static bool Parse(std::string_view line, Record& record);
    // The records of a journal file, oldest first: false when it is damaged.
    static bool ParseAll(const std::string& text, std::vector<Record>& records);
    // Where the file is to be cut back to, by the records of one upload.
    static std::optional<std::uint64_t> CutPoint(const std::vector<Record>& records,
                                                 std::uint64_t size, std::uint32_t handheld,
                                                 const RouteAwaitsUpload& routeAwaitsUpload);
    // Whether a whole record of the synced handheld goes: its route is no
    // longer to be uploaded.
    bool Delivered(const Record& record) const;
    // Replaces the journal by the whole records that stay and `record`.
    bool Write(const Record* record) const;

    std::string file_;
    std::string path_;
    std::shared_ptr<const wexal::files::SharedFolder> folder_;
    std::string fileName_;     // in folder_
    std::string journalName_;  // in folder_
    std::string settledRoute_;
    std::uint32_t settledHandheld_ = 0;
    RouteAwaitsUpload routeAwaitsUpload_;
    std::vector<Record> whole_;  // the whole records that stay
    Record record_;
    bool fileIsNew_ = false;  // Begin found no file: its name is still to be flushed
};
