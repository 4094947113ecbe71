/*
 * Stores the grid's layout, holds the record table set through the "recordtable" property, and
 * draws that table by reusing one template child per column as a stamp. LoadProperties fills the
 * row height, colours and column list. Draw walks those columns and, for each row, sets the
 * template's fill colour and text before drawing it once per row. ReleaseReferences drops the
 * columns and the table, and CopyTo gives a copy the same table reference and layout.
 */
#include "shell/controls/high_scores_grid_control.h"

#include <cmath>
#include <exception>

#include "core/hier_storage.h"
#include "core/named_object.h"
#include "engine/platform/platform_utils.h"

namespace zk {

void THighScoresGridControl::LoadProperties(IHierStorage* node) {
  TControlWidget::LoadProperties(node);
  // The default depends on the control's height, so the base LoadProperties must run first: a
  // height of 300 puts rows 30 apart. "font_height" then defaults to the row height just read.
  row_height_ = ReadIntegerAttr(node, "rowheight", GetHeight() / 10);
  font_height_ = ReadIntegerAttr(node, "font_height", row_height_);
  color_ = ReadColorAttr(node, "color", 0);
  selected_color_ = ReadColorAttr(node, "selectedcolor", 0);
  format_number_column_ = ReadStringAttr(node, "column_name_with_format_number");
  // With no node or no "columns" child the list stays as it was; columns that are read are
  // appended to any already held.
  if (!node || node->GetChildCount("columns") == 0) return;
  Ref<IHierStorage> columns = node->GetChild("columns", 0);
  if (!columns) return;
  const int count = columns->GetChildCount("column");
  for (int i = 0; i < count; ++i) {
    Ref<IHierStorage> column = columns->GetChild("column", i);
    if (!column) continue;
    columns_.push_back(TGridColumn{ReadStringAttr(column.get(), "name"),
                                   ReadStringAttr(column.get(), "widgetname")});
  }
}

void THighScoresGridControl::SaveProperties(IHierStorage* node) {
  TControlWidget::SaveProperties(node);
  WriteIntegerAttr(node, "rowheight", row_height_);
  WriteIntegerAttr(node, "font_height", font_height_);
  WriteColorAttr(node, "color", color_);
  WriteColorAttr(node, "selectedcolor", selected_color_);
  WriteStringAttr(node, "column_name_with_format_number", format_number_column_,
                  !format_number_column_.empty());
  // With no columns no "columns" child is written, so an empty list is saved as an absent child.
  if (!node || columns_.empty()) return;
  Ref<IHierStorage> columns = node->AddChild("columns");
  if (!columns) return;
  for (const TGridColumn& column : columns_) {
    Ref<IHierStorage> item = columns->AddChild("column");
    if (!item) continue;
    WriteStringAttr(item.get(), "name", column.name);
    WriteStringAttr(item.get(), "widgetname", column.widget_name);
  }
}

void THighScoresGridControl::ReleaseReferences() {
  columns_.clear();
  record_table_.reset();
  TControlWidget::ReleaseReferences();
}

Variant THighScoresGridControl::GetProperty(const std::string& name) {
  if (name == "recordtable") return Variant(record_table_);
  return TControlWidget::GetProperty(name);
}

void THighScoresGridControl::SetProperty(const std::string& name, const Variant& value) {
  if (name == "recordtable") {
    if (value.Type() != VarType::Interface) return;
    record_table_ = Query<IRecordTable>(value.ToInterface());
    SetChanged(true);
    return;
  }
  TControlWidget::SetProperty(name, value);
}

void THighScoresGridControl::Draw(ISurface* target, int32_t x, int32_t y) {
  if (!record_table_ || !target) return;
  Ref<IRecordCollection> rows = record_table_->GetRecords();
  Ref<IWidgetCollection> children = GetWidgets();
  if (!rows || !children) return;
  // Only the row whose index equals this value takes the selected colour; a value that matches no
  // row leaves every row in "color".
  const int32_t selected = record_table_->GetLastInsertedIndex();
  // Columns form the outer loop and rows the inner one, so each template is restyled for every
  // row. Its properties after Draw are those of the last row handled.
  for (const TGridColumn& column : columns_) {
    const bool format_numbers = column.name == format_number_column_;
    Ref<IWidget> cell = children->GetWidget(Variant(column.widget_name));
    if (!cell) continue;
    for (int32_t j = 0; j < rows->GetCount(); ++j) {
      cell->SetProperty("fillcolor",
                        Variant(static_cast<int32_t>(j == selected ? selected_color_ : color_)));
      Ref<IRecord> row = rows->GetRecord(Variant(j));
      Ref<IParamCollection> values = row ? row->GetParams() : nullptr;
      Ref<IParam> value = values ? values->GetParam(Variant(column.name)) : nullptr;
      // A missing record, parameter list or value, or an empty value, leaves that cell blank while
      // its row keeps its place.
      if (!value || value->GetValue().IsEmptyOrNull()) continue;
      std::string text;
      try {
        text = format_numbers ? FormatThousands(value->GetValue().ToInt())
                              : value->GetValue().ToString();
      } catch (const std::exception&) {
        continue;  // a score that is no number: no cell
      }
      cell->SetProperty("text_utf8", Variant(text));
      // Anchors are rounded half to even, then offset by the row. An anchor top of 12.5 gives 12,
      // so with a row height of 30, row 2 draws at y + 12 + 60.
      cell->Draw(target, x + static_cast<int32_t>(RoundHalfEven(cell->GetAnchorLeft())),
                 y + static_cast<int32_t>(RoundHalfEven(cell->GetAnchorTop())) + j * row_height_);
    }
  }
}

void THighScoresGridControl::CopyTo(TNamedObject& target) const {
  TControlWidget::CopyTo(target);
  auto* t = dynamic_cast<THighScoresGridControl*>(&target);
  if (!t) return;
  t->record_table_ = record_table_;
  t->columns_ = columns_;
  t->row_height_ = row_height_;
  t->font_height_ = font_height_;
  t->color_ = color_;
  t->selected_color_ = selected_color_;
  t->format_number_column_ = format_number_column_;
}

}  // namespace zk
