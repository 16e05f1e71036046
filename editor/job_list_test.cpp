// The job list's links through append, delete, seek and reset.
#include "job_list.hpp"

#include <gtest/gtest.h>

namespace tamvedit {
namespace {

// Builds a list of n jobs whose day fields hold their numbers.
void fill(JobList& list, int n) {
    // Every append starts from head; append_job walks to the end, so the day fields run 1 to n.
    // The first call gets null and becomes head.
    for (int i = 1; i <= n; ++i) {
        JobRecord* job = append_job(list.head);
        if (list.head == nullptr) list.head = job;
        job->day = std::to_string(i);
        ++list.count;
    }
    list.current = list.head;
}

std::string walk(const JobList& list) {
    std::string out;
    const JobRecord* last = nullptr;
    for (const JobRecord* j = list.head; j != nullptr; j = j->next) {
        // Each record's back link must point to the record visited before it, so a wrong prev link
        // fails the test even when the order is right.
        EXPECT_EQ(j->prev, last);
        out += j->day + ",";
        last = j;
    }
    return out;
}

TEST(TamveditJobList, AppendsAtTheEndFromAnyRecord) {
    JobList list;
    fill(list, 3);
    // Appending from the second record still lands after the third; the list's destructor frees
    // the extra record through head.
    JobRecord* extra = append_job(list.head->next);
    extra->day = "x";
    EXPECT_EQ(walk(list), "1,2,3,x,");
    // No list owns this record, so it is deleted by hand.
    JobRecord* loose = append_job(nullptr);
    EXPECT_EQ(loose->prev, nullptr);
    EXPECT_EQ(loose->next, nullptr);
    delete loose;
}

TEST(TamveditJobList, DeleteReturnsSuccessorElsePredecessor) {
    JobList list;
    fill(list, 3);
    JobRecord* second = list.head->next;
    EXPECT_EQ(delete_job(second)->day, "3");
    EXPECT_EQ(walk(list), "1,3,");
    JobRecord* last = list.head->next;
    // With no successor, the predecessor, here the head, is returned.
    EXPECT_EQ(delete_job(last), list.head);
    EXPECT_EQ(walk(list), "1,");
    JobRecord* head = list.head;
    // Deleting the only record returns null, which clears head.
    list.head = delete_job(head);
    EXPECT_EQ(list.head, nullptr);
}

TEST(TamveditJobList, SeekSetsCurrentAndReportsShortLists) {
    JobList list;
    EXPECT_FALSE(seek_job(list, 1));
    EXPECT_EQ(list.current, nullptr);
    fill(list, 3);
    EXPECT_TRUE(seek_job(list, 2));
    EXPECT_EQ(list.current->day, "2");
    EXPECT_TRUE(seek_job(list, 3));
    EXPECT_EQ(list.current->day, "3");
    // Seeking past the end returns false and leaves current on the last record, "3".
    EXPECT_FALSE(seek_job(list, 4));
    EXPECT_EQ(list.current->day, "3");
    EXPECT_TRUE(seek_job(list, 1));
    EXPECT_EQ(list.current, list.head);
}

TEST(TamveditJobList, ResetKeepsLinksAndGivesTheBlankJob) {
    JobList list;
    fill(list, 3);
    JobRecord* mid = list.head->next;
    mid->minute = "30";
    mid->weekdays[FRIDAY] = true;
    mid->executable[0] = 'X';
    reset_job(*mid);
    EXPECT_EQ(mid->minute, " 0");
    EXPECT_EQ(mid->hour, " *");
    EXPECT_EQ(mid->hour_end, "  ");
    EXPECT_FALSE(mid->weekdays[FRIDAY]);
    EXPECT_EQ(mid->executable, std::string(64, ' '));
    // The links survive the reset, and the middle day now holds the blank default " *".
    EXPECT_EQ(walk(list), "1, *,3,");
}

}  // namespace
}  // namespace tamvedit
