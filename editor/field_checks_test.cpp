// The field checks as tables: form buffers in, result, messages and normalised buffer out.
#include "field_checks.hpp"
#include "form_buffers.hpp"
#include "message_log.hpp"
#include "screen/key_codes.hpp"
#include "screen/toolkit.hpp"

#include <gtest/gtest.h>

namespace tamvedit {
namespace {

// One value per checked buffer; the weekdays appear only as Saturday, the one weekday field that
// job_form gives check_weekdays.
enum Field { MINUTE, MINUTE_INC, HOUR, HOUR_END, HOUR_INC, DAY, MONTH, SATURDAY_FIELD };

// One table row: the seven schedule buffers as they stand before the check, then the expected
// outcome. The weekday buffers are not part of the row.
struct CheckCase {
    const char* name;
    Field field;
    const char* minute;
    const char* minute_inc;
    const char* hour;
    const char* hour_end;
    const char* hour_inc;
    const char* day;
    const char* month;
    // The test requires every queued key to be read, so a row lists exactly the keys its check
    // consumes.
    std::vector<int> keys;  // answers to the messages and prompts
    bool accepted;
    // Alerts are logged with a leading "!" and the span message without one. A prompt is logged
    // with its shown answer, and twice in feb_29_no, where 'n' changes that answer before Enter.
    std::vector<std::string> log;
    const char* normalised;  // the checked buffer afterwards
};

// Short name for Enter, which dismisses each alert or message and accepts a prompt's default in
// these rows.
constexpr int K = KEY_ENTER;

// Rows worth reading together: minute_75, hour_24 and end_30 show a rejected value kept in its
// normalised text; month_13 shows a month rejected before it is normalised; hour_inc_spanned is
// accepted while its buffer turns to "N"; min_inc_star and hour_inc_zero show a starred value
// counted as 0.
const CheckCase CASES[] = {
    // minute
    {"minute_75", MINUTE, "75", "N", " *", "  ", "N", " *", " *", {K}, false,
     {"!Minute must be * or between 0 and 59."}, "75"},
    {"minute_5_blank", MINUTE, "5 ", "N", " *", "  ", "N", " *", " *", {}, true, {}, " 5"},
    {"minute_star_right", MINUTE, "3*", "N", " *", "  ", "N", " *", " *", {}, true, {}, " *"},
    {"minute_dot", MINUTE, ". ", "N", " *", "  ", "N", " *", " *", {}, true, {}, " 0"},
    {"minute_59", MINUTE, "59", "N", " *", "  ", "N", " *", " *", {}, true, {}, "59"},
    // hour
    {"hour_star_minute_0", HOUR, " 0", "N", "* ", "  ", "N", " *", " *", {}, true, {}, " *"},
    {"hour_star_minute_star", HOUR, " *", "N", " *", "  ", "N", " *", " *", {K}, false,
     {"!Error!  Can't wild card both the hour and the minute."}, " *"},
    {"hour_24", HOUR, " 0", "N", "24", "  ", "N", " *", " *", {K}, false,
     {"!Hour must be * or between 0 and 23."}, "24"},
    {"hour_blank", HOUR, " 0", "N", "  ", "  ", "N", " *", " *", {}, true, {}, " 0"},
    // end hour
    {"end_blank_is_0", HOUR_END, " 0", "N", " 0", "  ", "N", " *", " *", {}, true, {}, " 0"},
    {"end_spans", HOUR_END, " 0", "N", " 8", "17", "N", " *", " *", {K}, true,
     {"Warning.  Hours are being spanned."}, "17"},
    {"end_same", HOUR_END, " 0", "N", " 8", "8 ", "N", " *", " *", {}, true, {}, " 8"},
    {"end_star_minute_star", HOUR_END, "*", "N", " 8", " *", "N", " *", " *", {K}, false,
     {"!Error!  Can't wild card both the hour and the minute."}, " *"},
    {"end_star_spans", HOUR_END, " 0", "N", " 8", "* ", "N", " *", " *", {K}, true,
     {"Warning.  Hours are being spanned."}, " *"},
    {"end_30", HOUR_END, " 0", "N", " 8", "30", "N", " *", " *", {K}, false,
     {"!Hour must be * or between 0 and 23."}, "30"},
    // minute increment
    {"min_inc_zero", MINUTE_INC, " 0", "Y", " *", "  ", "N", " *", " *", {K}, false,
     {"!Increments of  0  minutes does not make sense!"}, "Y"},
    {"min_inc_star", MINUTE_INC, " *", "Y", " 5", "  ", "N", " *", " *", {K}, false,
     {"!Increments of  0  minutes does not make sense!"}, "Y"},
    {"min_inc_both", MINUTE_INC, "15", "Y", " 5", " 5", "Y", " *", " *", {K}, false,
     {"!Can't have increments in both minute and hour fields!"}, "Y"},
    {"min_inc_ok", MINUTE_INC, "15", "Y", " *", "  ", "N", " *", " *", {}, true, {}, "Y"},
    {"min_inc_off", MINUTE_INC, " 0", "N", " *", "  ", "Y", " *", " *", {}, true, {}, "N"},
    // hour increment
    {"hour_inc_both", HOUR_INC, "15", "Y", " 6", " 6", "Y", " *", " *", {K}, false,
     {"!Can't have increments in both minute and hour fields!"}, "Y"},
    {"hour_inc_zero", HOUR_INC, " 0", "N", " *", " 0", "Y", " *", " *", {K}, false,
     {"!Increments of  0  hours does not make sense!"}, "Y"},
    {"hour_inc_spanned", HOUR_INC, " 0", "N", " 8", "17", "Y", " *", " *", {K}, true,
     {"!You cannot increment spanned hours!"}, "N"},
    {"hour_inc_fashion", HOUR_INC, " 0", "N", " 6", " 6", "Y", " *", " *", {K}, true,
     {"!Warning! Are you sure you want to increment in this fashion?"}, "Y"},
    {"hour_inc_minute_star", HOUR_INC, " *", "N", " 6", " 6", "Y", " *", " *", {}, true, {}, "Y"},
    {"hour_inc_off", HOUR_INC, " 0", "Y", " 8", "17", "N", " *", " *", {}, true, {}, "N"},
    // day
    {"day_star", DAY, " 0", "N", " *", "  ", "N", "*1", " *", {}, true, {}, " *"},
    {"day_0", DAY, " 0", "N", " *", "  ", "N", " 0", " *", {}, false, {}, " 0"},
    {"day_blank", DAY, " 0", "N", " *", "  ", "N", "  ", " *", {}, false, {}, " 0"},
    {"day_28", DAY, " 0", "N", " *", "  ", "N", "28", " *", {}, true, {}, "28"},
    {"day_30", DAY, " 0", "N", " *", "  ", "N", "30", " *", {K}, true,
     {"!Be careful!  Make sure you know how many days are in the month!"}, "30"},
    {"day_45", DAY, " 0", "N", " *", "  ", "N", "45", " *", {K}, false,
     {"!Be careful!  Make sure you know how many days are in the month!"}, "45"},
    {"day_7_blank", DAY, " 0", "N", " *", "  ", "N", "7 ", " *", {}, true, {}, " 7"},
    // month
    {"feb_30", MONTH, " 0", "N", " *", "  ", "N", "30", " 2", {K}, false,
     {"!Only 28/29 days in February!"}, " 2"},
    {"feb_29_yes", MONTH, " 0", "N", " *", "  ", "N", "29", " 2", {K}, true,
     {"Do a leap year?  Y"}, " 2"},
    {"feb_29_no", MONTH, " 0", "N", " *", "  ", "N", "29", " 2", {'n', K}, false,
     {"Do a leap year?  Y", "Do a leap year?  N"}, " 2"},
    {"apr_31", MONTH, " 0", "N", " *", "  ", "N", "31", " 4", {K}, false,
     {"!Only 30 days in this month!"}, " 4"},
    {"nov_30", MONTH, " 0", "N", " *", "  ", "N", "30", "11", {}, true, {}, "11"},
    {"all_31", MONTH, " 0", "N", " *", "  ", "N", "31", " *", {}, true, {}, " *"},
    {"jan_31", MONTH, " 0", "N", " *", "  ", "N", "31", " 1", {}, true, {}, " 1"},
    {"mar_every_day", MONTH, " 0", "N", " *", "  ", "N", " *", " 3", {K}, true,
     {"!Warning!  This job will execute every day only for the specified month."}, " 3"},
    {"mar_15", MONTH, " 0", "N", " *", "  ", "N", "15", " 3", {}, true, {}, " 3"},
    {"all_every_day", MONTH, " 0", "N", " *", "  ", "N", " *", " *", {}, true, {}, " *"},
    {"month_13", MONTH, " 0", "N", " *", "  ", "N", " *", "13", {}, false, {}, "13"},
};

// Returns the global buffer itself, so what the check writes is what the test compares afterwards;
// the last return is reached only by a value outside the enum.
std::string& buffer_of(Field field) {
    switch (field) {
        case MINUTE: return form_buffers.minute;
        case MINUTE_INC: return form_buffers.minute_increment;
        case HOUR: return form_buffers.hour;
        case HOUR_END: return form_buffers.hour_end;
        case HOUR_INC: return form_buffers.hour_increment;
        case DAY: return form_buffers.day;
        case MONTH: return form_buffers.month;
        case SATURDAY_FIELD: return form_buffers.weekdays[SATURDAY];
    }
    return form_buffers.minute;
}

// Hands each check its own field's buffer, as the form does when that field is left; a value
// outside the enum gives false.
bool run_check(Field field) {
    std::string& text = buffer_of(field);
    switch (field) {
        case MINUTE: return check_minute(text);
        case MINUTE_INC: return check_minute_increment(text);
        case HOUR: return check_hour(text);
        case HOUR_END: return check_hour_end(text);
        case HOUR_INC: return check_hour_increment(text);
        case DAY: return check_day(text);
        case MONTH: return check_month(text);
        case SATURDAY_FIELD: return check_weekdays(text);
    }
    return false;
}

// The form buffers are global, so each row first reloads the blank job to clear what the row
// before left, then sets its own buffers.
TEST(TamveditFieldChecks, TableOfBufferStates) {
    for (const CheckCase& c : CASES) {
        SCOPED_TRACE(c.name);
        TestConsole tc;
        MessageLog log(tc);
        load_form_buffers(form_buffers, JobRecord{});
        form_buffers.minute = c.minute;
        form_buffers.minute_increment = c.minute_inc;
        form_buffers.hour = c.hour;
        form_buffers.hour_end = c.hour_end;
        form_buffers.hour_increment = c.hour_inc;
        form_buffers.day = c.day;
        form_buffers.month = c.month;
        // Keeps a weekday chosen in every row.
        form_buffers.weekdays[MONDAY] = "Y";
        // Keys are queued before the check runs, since the checks read them while they run.
        for (int key : c.keys) tc.keys.add(key);
        // Result, log and normalised buffer are compared, then the test confirms that no queued
        // key was left unread.
        EXPECT_EQ(run_check(c.field), c.accepted);
        EXPECT_EQ(log.entries, c.log);
        EXPECT_EQ(buffer_of(c.field), c.normalised);
        EXPECT_EQ(tc.keys.remaining(), 0u);
    }
}

// A blank job has no weekday chosen, so the first call alerts and still accepts; once Saturday is
// chosen, a second call adds no entry and needs no key.
TEST(TamveditFieldChecks, WeekdaysWarnWhenNoneChosenAndAlwaysAccept) {
    TestConsole tc;
    MessageLog log(tc);
    load_form_buffers(form_buffers, JobRecord{});
    tc.keys.add(KEY_ENTER);
    EXPECT_TRUE(check_weekdays(form_buffers.weekdays[SATURDAY]));
    EXPECT_EQ(log.entries, std::vector<std::string>{"!No day selected.  This job will never be executed."});
    form_buffers.weekdays[SATURDAY] = "Y";
    EXPECT_TRUE(check_weekdays(form_buffers.weekdays[SATURDAY]));
    EXPECT_EQ(log.entries.size(), 1u);
}

// Starts in the spanned case: with hours 8 to 17 the hour increment is refused by drawing "No " at
// the cursor, which must not move, and the colours in force before are restored.
TEST(TamveditFieldChecks, IncrementWordFollowsTheLetterOnTheField) {
    TestConsole tc;
    MessageLog log(tc);
    load_form_buffers(form_buffers, JobRecord{});
    form_buffers.hour = " 8";
    form_buffers.hour_end = "17";
    form_buffers.hour_increment = "Y";
    ColourSet before = current_colours;
    // Row 4 and columns 27 and 15 are where job_form places the two increment fields.
    tc.console.move_cursor(4, 27);
    tc.keys.add(KEY_ENTER);
    EXPECT_TRUE(check_hour_increment(form_buffers.hour_increment));
    EXPECT_EQ(tc.screen().text(4, 27, 3), "No ");
    EXPECT_EQ(tc.screen().at(4, 27).attr, 0x1B);  // light cyan on blue
    EXPECT_EQ(tc.console.cursor_row(), 4);
    EXPECT_EQ(tc.console.cursor_col(), 27);
    // Only the current colours are compared; the scratch colours stay changed.
    EXPECT_EQ(current_colours, before);

    form_buffers.minute = "15";
    form_buffers.minute_increment = "Y";
    // Already "N" after the spanned case; set again so the minute increment passes the
    // both-increments test.
    form_buffers.hour_increment = "N";
    tc.console.move_cursor(4, 15);
    EXPECT_TRUE(check_minute_increment(form_buffers.minute_increment));
    // Minute 15 with only the minute increment on is accepted with no key queued, and the word
    // drawn follows the letter "Y".
    EXPECT_EQ(tc.screen().text(4, 15, 3), "Yes");
}

}  // namespace
}  // namespace tamvedit
