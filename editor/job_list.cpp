// Job list operations: append, delete, seek and the two default jobs.
#include "job_list.hpp"

namespace tamvedit {

// The destructor reads each record's next link before deleting it, because the record is gone
// afterward; records not reachable from head are not freed here.
JobList::~JobList() {
    while (head != nullptr) {
        JobRecord* next = head->next;
        delete head;
        head = next;
    }
}

void reset_job(JobRecord& job) {
    JobRecord blank;
    // A default-constructed record supplies every blank value; the links are copied in first so
    // the assignment does not cut the record out of its list.
    blank.prev = job.prev;
    blank.next = job.next;
    job = blank;
}

void make_new_file_job(JobRecord& job) {
    reset_job(job);
    job.minute = " *";
}

JobRecord* append_job(JobRecord* from) {
    auto* job = new JobRecord;
    // With no record to follow, the new one stays unlinked; the caller must make it head.
    if (from == nullptr) return job;
    while (from->next != nullptr) from = from->next;
    from->next = job;
    job->prev = from;
    return job;
}

JobRecord* delete_job(JobRecord* job) {
    // The returned record is chosen before unlinking; for the only record in the list both links
    // are null, so null is returned and the caller must reset head.
    JobRecord* result = job->next != nullptr ? job->next : job->prev;
    if (job->prev != nullptr) job->prev->next = job->next;
    if (job->next != nullptr) job->next->prev = job->prev;
    delete job;
    return result;
}

bool seek_job(JobList& list, int n) {
    JobRecord* job = list.head;
    if (job == nullptr) {
        list.current = nullptr;
        return false;
    }
    // Counting is 1-based, so any n of 1 or less stops at head and returns true.
    int reached = 1;
    while (reached < n && job->next != nullptr) {
        job = job->next;
        ++reached;
    }
    list.current = job;
    return reached >= n;
}

}  // namespace tamvedit
