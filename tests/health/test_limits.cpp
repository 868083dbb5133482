// The limits of the health checks: a stop raised while a stream inflates ends stream checks,
// verify, list and diff within a piece; a budget of decompressed bytes per package, past which
// streams are "not checked"; and entries over the same bytes checked once.
#include "fixtures.h"
#include "gzipbridge/engine.h"
#include "health/diff.h"
#include "health/listing.h"
#include "health/streams.h"
#include "health/verify.h"
#include "package/loader.h"
#include "shared_ranges.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTemporaryDir>

#include <functional>

using namespace pakscope;
using namespace pakscope::health;
using fixtures::Bytes;
using fixtures::text;
using healthfixtures::sharedStreamPackage;

namespace {

CheckLimits budgetOf(std::uint64_t bytes) {
    CheckLimits limits;
    limits.maxUnpacked = bytes;
    return limits;
}

constexpr std::uint64_t kBudget = 4096;
// Two streams of 3000 bytes each: one fits the budget, both do not.
const Bytes kX = GzipBytes(text(std::string(3000, 'x')));
const Bytes kY = GzipBytes(text(std::string(3000, 'y')));

class Limits : public ::testing::Test {
protected:
    QTemporaryDir m_tmp;
    std::filesystem::path put(const std::string& name, const Bytes& bytes) {
        const std::filesystem::path path =
            m_tmp.filePath(QString::fromStdString(name)).toStdString();
        fixtures::writeFile(path, bytes);
        return path;
    }
};

TEST_F(Limits, AStopRaisedWhileAStreamInflatesEndsEveryRunWithinAPiece) {
    // Streams of 256 MiB: a walk that does not stop asks the flag a thousand times and more.
    const Bytes member = GzipBytes(Bytes(std::size_t(8) << 20, 0));
    const Bytes big = fixtures::repeatedMember(member, 32);
    const Bytes other = fixtures::repeatedMember(member, 31);
    const auto a = put("a.mrp", fixtures::makePackage({{"a.gz", big}, {"b.gz", other}}));
    const auto b = put("b.mrp", fixtures::makePackage({{"a.gz", other}, {"b.gz", big}}));
    const LoadedPackage pkg = LoadPackageFile(a);
    ASSERT_EQ(pkg.catalogue.count(), 2u);

    // Each run says whether it knows it was stopped.
    struct Case {
        const char* what;
        std::function<bool(const CheckLimits&)> run;
    };
    const std::vector<Case> cases = {
        {"stream checks",
         [&](const CheckLimits& limits) {
             const StreamChecks got = CheckStreams(a, pkg.catalogue.entries, limits, 1);
             for (const StreamCheck& c : got.checks) {
                 EXPECT_EQ(c.state, CheckState::Stopped);
                 EXPECT_EQ(c.health, StreamHealth::Sound);
                 EXPECT_FALSE(c.unpacked);
             }
             return !got.complete;
         }},
        {"verify",
         [&](const CheckLimits& limits) {
             const VerifyReport r = VerifyPackage(a, 1, limits);
             EXPECT_TRUE(r.findings.empty()) << r.findings.front().message;
             return r.stopped;
         }},
        {"list", [&](const CheckLimits& limits) { return ListJson(a, pkg, limits).stopped; }},
        {"diff", [&](const CheckLimits& limits) { return DiffPackages(a, b, 1, limits).stopped; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Raised from within the walk: the fourth time it is asked, inside the first stream.
        std::atomic<int> asked{0};
        const CheckLimits limits(StopPredicate([&asked] { return ++asked > 3; }));
        EXPECT_TRUE(c.run(limits));
        EXPECT_LT(asked.load(), 20);
    }
}

TEST_F(Limits, EntriesOverOneStreamShareOneCheck) {
    // 200 entries over one stream of 3000 bytes: checked once, it fits a budget of 4 KiB.
    const auto path = put("p.mrp", sharedStreamPackage(kX, 200));
    const LoadedPackage pkg = LoadPackageFile(path);
    ASSERT_EQ(pkg.catalogue.count(), 200u);
    for (const unsigned threads : {1u, 2u}) {
        SCOPED_TRACE(threads);
        const StreamChecks got =
            CheckStreams(path, pkg.catalogue.entries, budgetOf(kBudget), threads);
        EXPECT_TRUE(got.complete);
        EXPECT_FALSE(got.budgetReached);
        for (const StreamCheck& c : got.checks) {
            EXPECT_EQ(c.state, CheckState::Checked);
            EXPECT_EQ(c.health, StreamHealth::Sound);
            EXPECT_EQ(c.unpacked, 3000u);
        }
        const VerifyReport r = VerifyPackage(path, threads, budgetOf(kBudget));
        for (const Finding& f : r.findings)
            EXPECT_NE(f.message, kBudgetReachedFinding);
    }
    const PackageListing listing = ListJson(path, pkg, budgetOf(kBudget));
    EXPECT_EQ(listing.notChecked, 0u);
    for (const QJsonValue e : listing.json["entries"].toArray())
        EXPECT_EQ(e["stream"].toString(), "sound");

    // Both sides over one stream each: two streams decompressed for 200 pairs.
    const auto other = put("q.mrp", sharedStreamPackage(kY, 200));
    const PackageDiff d = DiffPackages(path, other, 2, budgetOf(2 * kBudget));
    EXPECT_EQ(d.notChecked(), 0u);
    EXPECT_EQ(std::count_if(
                  d.entries.begin(), d.entries.end(),
                  [](const EntryChange& c) { return c.kind == EntryChangeKind::ContentChanged; }),
              200);
}

TEST_F(Limits, StreamsPastTheBudgetAreNotCheckedAndSaySo) {
    const auto path =
        put("p.mrp",
            fixtures::makePackage(
                {{"a.gz", kX}, {"b.txt", text("plain")}, {"c.gz", kY}, {"d.txt", text("more")}}));
    const LoadedPackage pkg = LoadPackageFile(path);

    // One thread: in entry order, so c.gz is the one left. Plain entries cost nothing.
    const StreamChecks got = CheckStreams(path, pkg.catalogue.entries, budgetOf(kBudget), 1);
    EXPECT_TRUE(got.complete);
    EXPECT_TRUE(got.budgetReached);
    const CheckState states[] = {CheckState::Checked, CheckState::Checked,
                                 CheckState::BudgetReached, CheckState::Checked};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(got.checks[k].state, states[k]) << k;
    EXPECT_EQ(got.checks[2].stored, Stored::Gzip);
    EXPECT_FALSE(got.checks[2].unpacked);
    EXPECT_FALSE(got.checks[2].marked());
    EXPECT_STREQ(NotCheckedReason(got.checks[2].state), "budget reached");

    // Two threads: which stream is left depends on timing, but exactly one is.
    const StreamChecks two = CheckStreams(path, pkg.catalogue.entries, budgetOf(kBudget), 2);
    EXPECT_EQ(
        std::count_if(two.checks.begin(), two.checks.end(),
                      [](const StreamCheck& c) { return c.state == CheckState::BudgetReached; }),
        1);

    const VerifyReport r = VerifyPackage(path, 1, budgetOf(kBudget));
    ASSERT_EQ(r.findings.size(), 1u) << r.findings.front().message;
    EXPECT_EQ(r.findings[0], (Finding{Severity::Warning, 2, "not checked: budget reached"}));

    const PackageListing listing = ListJson(path, pkg, budgetOf(kBudget));
    EXPECT_EQ(listing.notChecked, 1u);
    // The listing checks on several threads: one of the two streams is left, either one.
    const QJsonArray entries = listing.json["entries"].toArray();
    const std::size_t left = entries[0]["stream"].toString() == "not checked" ? 0 : 2;
    const std::size_t other = 2 - left;
    EXPECT_EQ(entries[qsizetype(other)]["stream"].toString(), "sound");
    EXPECT_EQ(entries[qsizetype(left)]["stream"].toString(), "not checked");
    EXPECT_EQ(entries[qsizetype(left)]["reason"].toString(), "budget reached");
    EXPECT_TRUE(entries[qsizetype(left)]["unpacked"].isNull());

    // Diff: A's and B's p.gz take 6000 bytes of 8 KiB; q.gz is not compared.
    const auto a = put("a.mrp", fixtures::makePackage({{"p.gz", kX}, {"q.gz", kY}}));
    const auto b = put("b.mrp", fixtures::makePackage({{"p.gz", kY}, {"q.gz", kX}}));
    const PackageDiff d = DiffPackages(a, b, 1, budgetOf(2 * kBudget));
    PackageDiff entriesOnly = d;
    entriesOnly.fields.clear();
    EXPECT_EQ(DiffLines(entriesOnly),
              (std::vector<std::string>{"content changed: \"p.gz\" (A 1, B 1)",
                                        "not checked: \"q.gz\" (A 2, B 2; budget reached)"}));
    EXPECT_EQ(d.notChecked(), 1u);
    EXPECT_FALSE(d.same());
    const QJsonObject json = DiffJson(d, "a", "b").object();
    const QJsonObject last = json["entries"].toArray().last().toObject();
    EXPECT_EQ(last["change"].toString(), "not checked");
    EXPECT_EQ(last["note"].toString(), "budget reached");

    // The default budget checks them all.
    EXPECT_FALSE(CheckStreams(path, pkg.catalogue.entries).budgetReached);
    EXPECT_EQ(DiffPackages(a, b).notChecked(), 0u);
}

}  // namespace
