/*
 * Lets the user pick a session's start and end time from four two-digit hour and minute lists and
 * writes it into the main window's session data. FormCreate fills the lists and presets them once.
 * The OK button builds "HH:MM" texts and has CheckSessionTimes test them against the main window's
 * SessionLines, six lines per session. In edit mode it overwrites the selected record's times and
 * saves it through the main window. Otherwise it inserts a new six-line record into the session
 * file, reloads and sorts the list, and selects the new entry.
 */
#include "dialogs/unt_sessionAdd.h"

#include "main/datafiles.h"
#include "main/formvalues.h"
#include "main/program.h"
#include "main/rules.h"
#include "main/untmain.h"
#include "platform/winconst.h"

namespace zelvanor {

namespace {

// Width 0 with auto-size on lets the caption set the label's width.
void label(ui::Label& l, int left, int top, const std::string& caption) {
    l.setAutoSize(true);
    l.bounds(left, top, 0, 13);
    l.setCaption(caption);
}

} // namespace

Tfrm_sessionAdd::Tfrm_sessionAdd(ui::Application& app, Program& program)
    : ui::Form(app, "frm_sessionAdd"), program_(program) {
    setCaption("Add Session");
    setBorder(ui::Border::Dialog);
    setPlacement(ui::Placement::ScreenCentre);
    setClientSize(292, 126);

    label(Label1, 16, 22, "Start Time:");
    label(Label2, 84, 22, "Hour");
    cbb_starthour.bounds(112, 18, 52, 21);
    label(Label3, 176, 22, "Minute");
    cbb_startMinute.bounds(214, 18, 52, 21);
    label(Label4, 16, 56, "End Time:");
    label(Label5, 84, 56, "Hour");
    cbb_endHour.bounds(112, 52, 52, 21);
    label(Label6, 176, 56, "Minute");
    cbb_endMinute.bounds(214, 52, 52, 21);

    btn_ok.bounds(62, 90, 75, 25);
    btn_ok.setCaption("OK");
    btn_ok.makeDefault();
    btn_cancel.bounds(155, 90, 75, 25);
    btn_cancel.setCaption("Cancel");
    btn_cancel.makeCancel();

    cbb_starthour.setTabOrder(0);
    cbb_startMinute.setTabOrder(1);
    cbb_endHour.setTabOrder(2);
    cbb_endMinute.setTabOrder(3);
    btn_ok.setTabOrder(4);
    btn_cancel.setTabOrder(5);

    onCreate = [this] { FormCreate(); };
    onShow = [this] { FormShow(); };
    onClose = [this](ui::CloseAction& a) { FormClose(a); };
    btn_ok.onClick = [this] { btn_okClick(); };
    btn_cancel.onClick = [this] { btn_cancelClick(); };
}

void Tfrm_sessionAdd::FormCreate() {
    FillHours(cbb_starthour);
    FillHours(cbb_endHour);
    FillMinutes(cbb_startMinute);
    FillMinutes(cbb_endMinute);
    // Only here: later openings keep what the last one left.
    int h, m, s, ms;
    // The hour lists hold "00" to "23" in order, so item index h is hour h, for example 14 selects
    // "14"; the minute lists start at "00".
    ui::DecodeTime(application().platform().now(), h, m, s, ms);
    cbb_starthour.setItemIndex(h);
    cbb_endHour.setItemIndex(h);
    cbb_startMinute.setItemIndex(0);
    cbb_endMinute.setItemIndex(0);
}

void Tfrm_sessionAdd::FormShow() {
    Tfrmmain& m = *program_.frmmain;
    // Editing is for a stopped engine; while it runs (a double click reaches
    // here) switching it off would end enforcement behind a "Running" display.
    if (m.m_run.enabled()) m.timer_tofocuson.setEnabled(false);
}

// Every refusal goes through refuse, which shows its text and returns true, so the caller stops
// after one message.
bool Tfrm_sessionAdd::CheckSessionTimes(const std::string& s, const std::string& e) {
    Tfrmmain& m = *program_.frmmain;
    auto refuse = [&](const std::string& text) {
        ui::showMessage(application(), text);
        return true;
    };
    auto t = [](const std::string& text) { return TimeOfDayMs(text); };
    // Equal times are refused too, for example "09:00" to "09:00".
    if (!(t(s) < t(e))) return refuse("Failed - start time should be earlier than end time.");
    for (int i = 0; i < m.SessionCount; ++i) {
        // In edit mode the record at the list's selected index is the one being changed, so it is
        // not compared with itself.
        if (m.SessionEditMode && i == m.lb_sessionList.itemIndex()) continue;
        const std::string& si = m.SessionLines[6 * i];
        const std::string& ei = m.SessionLines[6 * i + 1];
        const std::string other = si + ":" + ei;
        // An existing session that starts at or before the new start and ends after it contains
        // the start, for example 09:00-10:00 against 09:30-11:00.
        if (t(si) <= t(s) && t(ei) > t(s)) return refuse("Failed - start time overlaped with session " + other);
        // For example, 08:00-09:30 against 09:00-10:00 fails the first test, because 09:00 < 09:30
        // and 10:00 >= 09:30. Touching ends pass: 10:00-11:00 against 09:00-10:00 meets none of
        // the tests.
        if ((t(si) < t(e) && t(ei) >= t(e)) || (t(s) < t(si) && t(e) > t(si)) || (t(s) < t(ei) && t(e) > t(ei)))
            return refuse("Failed - end time overlaped with session " + other);
    }
    return false;
}

void Tfrm_sessionAdd::btn_okClick() {
    Tfrmmain& m = *program_.frmmain;
    auto& p = application().platform();
    // The list items are already two digits, so s reads like "09:30", the form the session lines
    // and the list entries use.
    const std::string s = cbb_starthour.text() + ":" + cbb_startMinute.text();
    const std::string e = cbb_endHour.text() + ":" + cbb_endMinute.text();
    // On a refusal the dialog stays open with its choices kept.
    if (CheckSessionTimes(s, e)) return;
    const std::string path = m.SessionFilePath();
    if (m.SessionEditMode) {
        // The list index k also picks the record in SessionLines.
        const int k = m.lb_sessionList.itemIndex();
        m.SessionLines.set(6 * k, s);
        m.SessionLines.set(6 * k + 1, e);
        // Writes the panel with the new times, reloads, reselects k and shows it.
        m.SaveSelectedSession();
        close();
        return;
    }
    // The new record goes right after the last complete one, so lines left
    // over from a cut record cannot shift it out of step.
    if (!p.fileExists(path)) throw ui::InOutError(platform::ioErrorText(platform::win::ERROR_FILE_NOT_FOUND));
    ui::StringList lines;
    lines.loadFromFile(p, path);
    int at = lines.count() / 6 * 6;
    // The record: start, end, seven "1" day flags in DayFlagsOf's form with every day ticked, "0",
    // then two empty lines.
    for (const std::string& l : {For2(cbb_starthour.text()) + ":" + For2(cbb_startMinute.text()),
                                 For2(cbb_endHour.text()) + ":" + For2(cbb_endMinute.text()), std::string("1111111"),
                                 std::string("0"), std::string(), std::string()})
        lines.insert(at++, l);
    RewriteDataFile(p, path, lines);
    m.LoadSessionList(path);
    // Sorting moves the new entry, so it is found afterwards by its start text rather than by
    // where it was inserted.
    m.btn_sortClick();
    for (int i = 0; i < m.lb_sessionList.items().count(); ++i)
        if (m.lb_sessionList.items()[i].substr(0, 5) == s) {
            m.lb_sessionList.setItemIndex(i);
            break;
        }
    // Shows the session that is now selected.
    m.lb_sessionListClick();
    close();
}

void Tfrm_sessionAdd::btn_cancelClick() { close(); }

void Tfrm_sessionAdd::FormClose(ui::CloseAction&) {}

} // namespace zelvanor
