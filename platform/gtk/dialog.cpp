/*
 * Builds a modal settings-style window from GTK widgets and runs it until a button, a key or a
 * handler ends it. Init has to succeed before a Dialog is made; the caller then adds groups, rows
 * and controls, each addressed by the id its Add call returned, and calls Run. GTK signals reach
 * Fire through a Binding, which runs the control's handler and, for accept and cancel buttons,
 * ends the loop in Run. Setters raise a shared counter so that their own changes do not come back
 * as user input.
 */
#include "platform/gtk/dialog.h"

#include <gtk/gtk.h>

namespace platform::gtk
{
namespace
{

bool gStarted = false;

enum class ControlKind
{
    Group,
    Row,
    List,
    RadioButton,
    Button
};

} // namespace

bool Init()
{
    // A failed start leaves the flag false, so a later call tries again; after a success further
    // calls do nothing.
    if (!gStarted)
    {
        // The dialogs draw no GL. Without this GDK loads the GL driver once
        // more just to choose its visuals, which on a software renderer is
        // the largest part of the time until the dialog shows. A user's own
        // value is kept.
        g_setenv("GDK_GL", "disable", FALSE);
        // gtk_init_check reports failure, for instance without a display, where gtk_init would end
        // the program.
        gStarted = gtk_init_check(nullptr, nullptr) != FALSE;
    }
    return gStarted;
}

bool IsStarted()
{
    return gStarted;
}

// Everything the signal callbacks need. It lives on the heap behind m_state, so the raw pointers
// given to GTK keep their target.
struct Dialog::State
{
    struct Control
    {
        ControlKind kind;
        GtkWidget* widget; // the control itself; for a group its grid, for a row its box
        int rows = 0;      // of a group
        std::function<void()> handler;
        ButtonRole role = ButtonRole::Plain;
    };
    // What a GTK signal needs to find its control again.
    struct Binding
    {
        // An id rather than a Control pointer, because the controls vector moves its elements when
        // it grows.
        State* state;
        ControlId id;
    };

    GtkWidget* window = nullptr;
    GtkWidget* groups = nullptr;
    GtkWidget* buttons = nullptr;
    // The row labels of every group share one width, so the controls of all
    // groups line up.
    GtkSizeGroup* labels = nullptr;
    // A ControlId is an index into this vector, so entries are never removed or reordered.
    std::vector<Control> controls;
    // Held by pointer, as the tickers are: GTK keeps the raw address, which must not change when
    // the vector grows.
    std::vector<std::unique_ptr<Binding>> bindings;
    std::vector<std::unique_ptr<std::function<void()>>> tickers;
    std::vector<guint> timers;
    // The button a following one joins when it does not start a set of its own, even from another
    // row.
    GtkWidget* lastRadioButton = nullptr;
    ControlId accept = -1;
    ControlId cancel = -1;
    // Above zero while a setter changes a control: GTK reports those changes
    // as if the user made them.
    int updating = 0;
    // Set only while Run is in its loop; null tells Finish that there is nothing to quit.
    GMainLoop* loop = nullptr;
    DialogResult result = DialogResult::Cancelled;

    ControlId Add(ControlKind kind, GtkWidget* widget)
    {
        Control control;
        control.kind = kind;
        control.widget = widget;
        controls.push_back(std::move(control));
        return static_cast<ControlId>(controls.size() - 1);
    }

    // Null for an id out of range or of another kind, which also covers the -1 of a failed Add
    // call. The pointer holds only until the next Add.
    Control* Find(ControlId id, ControlKind kind)
    {
        if (id < 0 || static_cast<size_t>(id) >= controls.size() || controls[id].kind != kind)
            return nullptr;
        return &controls[id];
    }

    Binding* Bind(ControlId id)
    {
        bindings.push_back(std::make_unique<Binding>(Binding{this, id}));
        return bindings.back().get();
    }

    void Fire(ControlId id)
    {
        // GTK emits these signals inside the setter call itself, so the counter is still raised
        // when they arrive here.
        if (updating > 0)
            return;
        Control& control = controls[id];
        // The handler runs before the role takes effect, so it can still read the controls while
        // the dialog is open. On an accept or cancel button the role then overwrites a result the
        // handler set through End.
        if (control.handler)
            control.handler();
        if (control.role == ButtonRole::Accept)
            Finish(DialogResult::Accepted);
        else if (control.role == ButtonRole::Cancel)
            Finish(DialogResult::Cancelled);
    }

    // Stores the result and asks the loop to stop; Run returns once the current callback is done.
    // Outside Run the result is only stored, and the next Run resets it.
    void Finish(DialogResult how)
    {
        result = how;
        if (loop != nullptr)
            g_main_loop_quit(loop);
    }

    // Escape and the close box work like the cancel button.
    void PressCancel()
    {
        // Clicking the real button runs its handler as a mouse click would. A disabled cancel
        // button blocks Escape and the close box; only a dialog without one is finished directly.
        if (cancel >= 0 && gtk_widget_is_sensitive(controls[cancel].widget))
            gtk_button_clicked(GTK_BUTTON(controls[cancel].widget));
        else if (cancel < 0)
            Finish(DialogResult::Cancelled);
    }

    void PressAccept()
    {
        if (accept >= 0 && gtk_widget_is_sensitive(controls[accept].widget))
            gtk_button_clicked(GTK_BUTTON(controls[accept].widget));
    }

    // Enter presses the button that has the focus, as a dialog's push button
    // does: Cancel focused must not save. On a list or radio button it presses
    // the accept button.
    void PressEnter()
    {
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
        for (const Control& control : controls)
        {
            if (control.kind == ControlKind::Button && control.widget == focus)
            {
                if (gtk_widget_is_sensitive(focus))
                    gtk_button_clicked(GTK_BUTTON(focus));
                // Returns even when the focused button is disabled, so Enter never falls through
                // to accept from another button.
                return;
            }
        }
        PressAccept();
    }
};

namespace
{

using Binding = Dialog::State::Binding;

void OnListChanged(GtkComboBox*, gpointer data)
{
    auto* binding = static_cast<Binding*>(data);
    binding->state->Fire(binding->id);
}

void OnRadioToggled(GtkToggleButton* button, gpointer data)
{
    // A set of radio buttons reports the one switched off as well.
    if (!gtk_toggle_button_get_active(button))
        return;
    auto* binding = static_cast<Binding*>(data);
    binding->state->Fire(binding->id);
}

void OnButtonClicked(GtkButton*, gpointer data)
{
    auto* binding = static_cast<Binding*>(data);
    binding->state->Fire(binding->id);
}

// Connected handlers run before the window's own key handling, so returning TRUE keeps Enter and
// Escape from the focused widget: Enter on a list accepts instead of opening it. Other keys go on
// to GTK as usual.
gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data)
{
    auto* state = static_cast<Dialog::State*>(data);
    switch (event->keyval)
    {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        state->PressEnter();
        return TRUE;
    case GDK_KEY_Escape:
        state->PressCancel();
        return TRUE;
    default:
        return FALSE;
    }
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    static_cast<Dialog::State*>(data)->PressCancel();
    // The window stays; the owner destroys it.
    return TRUE;
}

gboolean OnTimer(gpointer data)
{
    (*static_cast<std::function<void()>*>(data))();
    // Keeps the timer going, and with it the id that the destructor passes to g_source_remove.
    return G_SOURCE_CONTINUE;
}

// Counterpart of the g_memdup2 in SetIcon; GdkPixbuf calls it when the pixbuf's last reference
// goes.
void FreePixels(guchar* pixels, gpointer)
{
    g_free(pixels);
}

} // namespace

Dialog::Dialog(const std::string& title) : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    s.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(s.window), title.c_str());
    gtk_window_set_resizable(GTK_WINDOW(s.window), FALSE);
    gtk_window_set_position(GTK_WINDOW(s.window), GTK_WIN_POS_CENTER);
    gtk_container_set_border_width(GTK_CONTAINER(s.window), 10);
    g_signal_connect(s.window, "key-press-event", G_CALLBACK(OnKeyPress), &s);
    g_signal_connect(s.window, "delete-event", G_CALLBACK(OnDelete), &s);

    // Groups stack in the upper box and buttons share one row below them, whatever order the
    // caller adds them in.
    GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 10);
    gtk_container_add(GTK_CONTAINER(s.window), content);
    s.groups = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_box_pack_start(GTK_BOX(content), s.groups, TRUE, TRUE, 0);
    s.buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_box_pack_start(GTK_BOX(content), s.buttons, FALSE, FALSE, 0);
    // The caller owns this reference; the destructor drops it.
    s.labels = gtk_size_group_new(GTK_SIZE_GROUP_HORIZONTAL);
}

Dialog::~Dialog()
{
    // Timers go first, since each holds the address of a ticker that is freed with the state.
    for (guint timer : m_state->timers)
        g_source_remove(timer);
    // Destroys all the child widgets too. The state is freed only after this body, so a signal
    // raised meanwhile still finds its binding.
    gtk_widget_destroy(m_state->window);
    g_object_unref(m_state->labels);
}

void Dialog::SetIcon(const Icon& icon)
{
    // Needs exactly four bytes per pixel, so a 32 x 32 icon must bring 4096; otherwise the icon
    // stays as it was. The product is computed in size_t.
    if (icon.width == 0 || icon.height == 0 || icon.rgba.size() != size_t{icon.width} * icon.height * 4)
        return;
    // The pixbuf keeps its own copy of the pixels.
    auto* pixels = static_cast<guchar*>(g_memdup2(icon.rgba.data(), icon.rgba.size()));
    // This call adopts the pointer without copying. Rows are width x 4 bytes apart, with no
    // padding.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(pixels, GDK_COLORSPACE_RGB, TRUE, 8,
                                                 static_cast<int>(icon.width), static_cast<int>(icon.height),
                                                 static_cast<int>(icon.width * 4), FreePixels, nullptr);
    gtk_window_set_icon(GTK_WINDOW(m_state->window), pixbuf);
    // The window holds its own reference by now.
    g_object_unref(pixbuf);
}

// The id stands for the grid inside the frame, so disabling a group greys its rows but not the
// frame's title.
Dialog::ControlId Dialog::AddGroup(const std::string& title)
{
    GtkWidget* frame = gtk_frame_new(title.c_str());
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 8);
    gtk_container_add(GTK_CONTAINER(frame), grid);
    gtk_box_pack_start(GTK_BOX(m_state->groups), frame, FALSE, FALSE, 0);
    return m_state->Add(ControlKind::Group, grid);
}

Dialog::ControlId Dialog::AddRow(ControlId group, const std::string& label)
{
    State::Control* owner = m_state->Find(group, ControlKind::Group);
    if (owner == nullptr)
        return -1;
    GtkWidget* text = gtk_label_new(label.c_str());
    gtk_label_set_xalign(GTK_LABEL(text), 0.0f);
    gtk_size_group_add_widget(m_state->labels, text);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_widget_set_hexpand(box, TRUE);
    // The label goes in column 0 and the box for the controls in column 1, on the group's next
    // free line.
    gtk_grid_attach(GTK_GRID(owner->widget), text, 0, owner->rows, 1, 1);
    gtk_grid_attach(GTK_GRID(owner->widget), box, 1, owner->rows, 1, 1);
    // Must come before Add, which may move the controls and leave owner dangling.
    ++owner->rows;
    return m_state->Add(ControlKind::Row, box);
}

Dialog::ControlId Dialog::AddList(ControlId row)
{
    State::Control* owner = m_state->Find(row, ControlKind::Row);
    if (owner == nullptr)
        return -1;
    GtkWidget* list = gtk_combo_box_text_new();
    gtk_widget_set_size_request(list, 280, -1);
    gtk_box_pack_start(GTK_BOX(owner->widget), list, TRUE, TRUE, 0);
    ControlId id = m_state->Add(ControlKind::List, list);
    // Connected after Add because the binding needs the id.
    g_signal_connect(list, "changed", G_CALLBACK(OnListChanged), m_state->Bind(id));
    return id;
}

Dialog::ControlId Dialog::AddRadioButton(ControlId row, const std::string& text, bool startsGroup)
{
    State::Control* owner = m_state->Find(row, ControlKind::Row);
    if (owner == nullptr)
        return -1;
    // Null starts a new set. That is also the result for the very first radio button, whatever
    // startsGroup says.
    GtkRadioButton* previous = startsGroup ? nullptr : GTK_RADIO_BUTTON(m_state->lastRadioButton);
    GtkWidget* button = gtk_radio_button_new_with_label_from_widget(previous, text.c_str());
    gtk_widget_set_size_request(button, 70, -1);
    gtk_box_pack_start(GTK_BOX(owner->widget), button, FALSE, FALSE, 0);
    m_state->lastRadioButton = button;
    ControlId id = m_state->Add(ControlKind::RadioButton, button);
    g_signal_connect(button, "toggled", G_CALLBACK(OnRadioToggled), m_state->Bind(id));
    return id;
}

Dialog::ControlId Dialog::AddButton(const std::string& text, ButtonRole role)
{
    GtkWidget* button = gtk_button_new_with_label(text.c_str());
    gtk_widget_set_size_request(button, 90, -1);
    // Accept and cancel stand at the start of the row, other buttons at its end.
    if (role == ButtonRole::Plain)
        gtk_box_pack_end(GTK_BOX(m_state->buttons), button, FALSE, FALSE, 0);
    else
        gtk_box_pack_start(GTK_BOX(m_state->buttons), button, FALSE, FALSE, 0);
    ControlId id = m_state->Add(ControlKind::Button, button);
    m_state->controls[id].role = role;
    if (role == ButtonRole::Accept)
    {
        // With several accept buttons the last one added gets the Enter key, though each still
        // ends the dialog when clicked. Cancel works the same way.
        m_state->accept = id;
        // gtk_window_set_default expects a widget that can be the default.
        gtk_widget_set_can_default(button, TRUE);
        gtk_window_set_default(GTK_WINDOW(m_state->window), button);
    }
    else if (role == ButtonRole::Cancel)
        m_state->cancel = id;
    g_signal_connect(button, "clicked", G_CALLBACK(OnButtonClicked), m_state->Bind(id));
    return id;
}

// Replaces all entries and leaves nothing selected, without calling the list's handler; the caller
// sets the selection afterwards.
void Dialog::SetItems(ControlId list, const std::vector<std::string>& items)
{
    State::Control* control = m_state->Find(list, ControlKind::List);
    if (control == nullptr)
        return;
    ++m_state->updating;
    GtkComboBoxText* combo = GTK_COMBO_BOX_TEXT(control->widget);
    gtk_combo_box_text_remove_all(combo);
    for (const std::string& item : items)
        gtk_combo_box_text_append_text(combo, item.c_str());
    --m_state->updating;
}

void Dialog::SetSelection(ControlId list, int index)
{
    State::Control* control = m_state->Find(list, ControlKind::List);
    if (control == nullptr)
        return;
    ++m_state->updating;
    // Every negative index means no selection.
    gtk_combo_box_set_active(GTK_COMBO_BOX(control->widget), index < 0 ? -1 : index);
    --m_state->updating;
}

// -1 stands both for no selection and for an id that is not a list.
int Dialog::GetSelection(ControlId list) const
{
    State::Control* control = m_state->Find(list, ControlKind::List);
    return control != nullptr ? gtk_combo_box_get_active(GTK_COMBO_BOX(control->widget)) : -1;
}

void Dialog::SetChecked(ControlId radioButton, bool checked)
{
    State::Control* control = m_state->Find(radioButton, ControlKind::RadioButton);
    if (control == nullptr)
        return;
    ++m_state->updating;
    // Checking one button switches off the others of its set, and those signals are held back too.
    // Unchecking the active button has no effect, as GTK keeps one of a set active.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control->widget), checked ? TRUE : FALSE);
    --m_state->updating;
}

bool Dialog::IsChecked(ControlId radioButton) const
{
    State::Control* control = m_state->Find(radioButton, ControlKind::RadioButton);
    return control != nullptr && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(control->widget));
}

void Dialog::SetEnabled(ControlId control, bool enabled)
{
    if (control < 0 || static_cast<size_t>(control) >= m_state->controls.size())
        return;
    gtk_widget_set_sensitive(m_state->controls[control].widget, enabled ? TRUE : FALSE);
}

bool Dialog::IsEnabled(ControlId control) const
{
    if (control < 0 || static_cast<size_t>(control) >= m_state->controls.size())
        return false;
    // Reads the control's own flag: a list in a disabled row still counts as enabled here, unlike
    // in PressAccept, which takes the parents into account.
    return gtk_widget_get_sensitive(m_state->controls[control].widget) != FALSE;
}

// Replaces any earlier handler; an empty function removes it. Groups and rows accept one but have
// no signal that would call it.
void Dialog::SetHandler(ControlId control, std::function<void()> handler)
{
    if (control < 0 || static_cast<size_t>(control) >= m_state->controls.size())
        return;
    m_state->controls[control].handler = std::move(handler);
}

// Each call adds another timer beside the earlier ones. They tick only while a main loop runs and
// last until the dialog is destroyed, not just until Run returns.
void Dialog::SetTimer(uint32_t milliseconds, std::function<void()> tick)
{
    m_state->tickers.push_back(std::make_unique<std::function<void()>>(std::move(tick)));
    m_state->timers.push_back(g_timeout_add(milliseconds, OnTimer, m_state->tickers.back().get()));
}

DialogResult Dialog::Run()
{
    State& s = *m_state;
    // Lets the same dialog run again without keeping the answer of the run before.
    s.result = DialogResult::Cancelled;
    gtk_widget_show_all(s.window);
    // Starts with the focus on the accept button, so Enter accepts at once.
    if (s.accept >= 0)
        gtk_widget_grab_focus(s.controls[s.accept].widget);
    gtk_window_present(GTK_WINDOW(s.window));
    s.loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(s.loop);
    g_main_loop_unref(s.loop);
    // Finish must not touch the released loop if End is called after Run.
    s.loop = nullptr;
    // Only hidden, so the caller can still read selections and checks after Run.
    gtk_widget_hide(s.window);
    return s.result;
}

void Dialog::End(DialogResult result)
{
    m_state->Finish(result);
}

void Dialog::Present()
{
    // A minimised window has to be restored as well as raised.
    gtk_window_deiconify(GTK_WINDOW(m_state->window));
    gtk_window_present(GTK_WINDOW(m_state->window));
}

void* Dialog::GetNativeWindow() const
{
    // The GtkWidget of the top-level window, still owned by the dialog and gone with it.
    return m_state->window;
}

} // namespace platform::gtk
