/*
 * Builds two modal GTK boxes and runs each in a nested main loop, so both calls block until the
 * user closes the box, which is then destroyed. An owner dialog, when given, lends its native
 * window as the parent. The error box starts GTK itself if needed, while the About box calls GTK
 * directly and so needs Init to have succeeded.
 */
#include "platform/gtk/message_box.h"

#include <gtk/gtk.h>

#include "platform/process.h"

namespace platform::gtk
{
namespace
{

GtkWindow* OwnerWindow(const Dialog* owner)
{
    return owner != nullptr ? GTK_WINDOW(owner->GetNativeWindow()) : nullptr;
}

void RunAndDestroy(GtkWidget* box)
{
    // Returns for the close box and Escape as well as for OK. The answer is ignored, and the box
    // still exists afterwards, so it has to be destroyed here.
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

} // namespace

void ShowErrorBox(const std::string& caption, const std::string& text, const Dialog* owner)
{
    // The order matters: the text is written out before GTK is tried, and a false result from
    // WriteErrorText returns without starting GTK.
    if (!WriteErrorText(text) || !Init())
        return;
    // The text goes in as an argument of "%s", so a percent sign in it is shown rather than read
    // as a format.
    GtkWidget* box = gtk_message_dialog_new(OwnerWindow(owner), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                            GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
    RunAndDestroy(box);
}

void ShowAboutBox(const std::string& caption, const Icon& icon, const std::vector<std::string>& lines,
                  const Dialog* owner)
{
    GtkWidget* box = gtk_dialog_new_with_buttons(caption.c_str(), OwnerWindow(owner), GTK_DIALOG_MODAL, "OK",
                                                 GTK_RESPONSE_OK, nullptr);
    gtk_window_set_resizable(GTK_WINDOW(box), FALSE);
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 16);
    gtk_container_set_border_width(GTK_CONTAINER(row), 12);
    // Widening to size_t comes before the multiplication. A 32 by 32 icon needs 4096 bytes; with
    // any other count the box is shown without an image.
    if (icon.width > 0 && icon.rgba.size() == size_t{icon.width} * icon.height * 4)
    {
        // The image lives only as long as the box, so it may use the icon's pixels.
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(
            icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
            static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr);
        GtkWidget* image = gtk_image_new_from_pixbuf(pixbuf);
        // The image widget holds its own reference, so this one can go.
        g_object_unref(pixbuf);
        gtk_widget_set_valign(image, GTK_ALIGN_START);
        gtk_box_pack_start(GTK_BOX(row), image, FALSE, FALSE, 0);
    }
    GtkWidget* texts = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        GtkWidget* label = gtk_label_new(nullptr);
        if (i == 0)
        {
            // Escaping keeps characters such as & and < in the line from being parsed as markup.
            gchar* markup = g_markup_printf_escaped("<b>%s</b>", lines[i].c_str());
            gtk_label_set_markup(GTK_LABEL(label), markup);
            g_free(markup);
        }
        else
            gtk_label_set_text(GTK_LABEL(label), lines[i].c_str());
        gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
        gtk_box_pack_start(GTK_BOX(texts), label, FALSE, FALSE, 0);
    }
    gtk_box_pack_start(GTK_BOX(row), texts, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(box))), row, TRUE, TRUE, 0);
    gtk_widget_show_all(box);
    RunAndDestroy(box);
}

} // namespace platform::gtk
