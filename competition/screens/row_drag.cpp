/*
 * Ends a row drag by undoing the indent ShowRowDrag gave it.
 */
#include "competition/screens/row_drag.h"

#include "gui/team_rows.h"

void EndRowDrag(CMUiElement& dropped)
{
    auto& row = static_cast<CMListRowBase&>(dropped);
    row.ShowBackground(false);
    row.SetPosition(0.0f, row.GetY());
}
