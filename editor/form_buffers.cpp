// Moving a job between its record and the form buffers.
#include "form_buffers.hpp"

#include "screen/text.hpp"

namespace tamvedit {

FormBuffers form_buffers;

namespace {

std::string yes_no(bool flag) { return flag ? "Y" : "N"; }

}  // namespace

void load_form_buffers(FormBuffers& form, const JobRecord& job) {
    form.minute = job.minute;
    form.minute_increment = yes_no(job.minute_increment);
    form.hour = job.hour;
    form.hour_end = job.hour_end;
    form.hour_increment = yes_no(job.hour_increment);
    form.day = job.day;
    form.month = job.month;
    for (std::size_t d = 0; d < form.weekdays.size(); ++d) form.weekdays[d] = yes_no(job.weekdays[d]);
    form.executable = pad_right(job.executable, LONG_FIELD);
    form.parameters = pad_right(job.parameters, LONG_FIELD);
}

void store_form_buffers(const FormBuffers& form, JobRecord& job) {
    job.minute = pad_right(form.minute, SHORT_FIELD);
    job.hour = pad_right(form.hour, SHORT_FIELD);
    job.hour_end = pad_right(form.hour_end, SHORT_FIELD);
    job.day = pad_right(form.day, SHORT_FIELD);
    job.month = pad_right(form.month, SHORT_FIELD);
    job.minute_increment = form.minute_increment == "Y";
    job.hour_increment = form.hour_increment == "Y";
    for (std::size_t d = 0; d < form.weekdays.size(); ++d) job.weekdays[d] = form.weekdays[d] == "Y";
    job.executable = pad_right(form.executable, LONG_FIELD);
    // The file separates the parameters from the program by blanks, so leading blanks could not
    // be read back: the job keeps the parameters without them, as a save and a load would.
    const std::size_t first = form.parameters.find_first_not_of(' ');
    job.parameters = pad_right(first == std::string::npos ? "" : form.parameters.substr(first), LONG_FIELD);
}

}  // namespace tamvedit
