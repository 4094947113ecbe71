#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/controls/control_widget.h"
#include "shell/player/player_intf.h"

namespace zk {

// One column of the grid: the row value it shows and the child widget that draws its cells.
struct TGridColumn {
  std::string name;
  std::string widget_name;
};
using TGridColumnCollection = std::vector<TGridColumn>;

// "HighScoresGridControl": shows the high-score table set through its property "recordtable"
// as a grid. Each column draws every row's value with its template child (a widget that takes
// "fillcolor" and "text_utf8"): the template's own anchors place the first line, each further
// line lies "rowheight" lower; the row inserted last takes "selectedcolor", the others "color".
// The column named by "column_name_with_format_number" shows whole numbers with the
// language's thousands separator. The children are drawn only as cells.
//
// Stored form, after the control's: "rowheight" (default: the height div 10), "font_height"
// (default: the row height; kept, not used), "color", "selectedcolor" (always written),
// "column_name_with_format_number" (when not empty) and "columns" with "column" children
// ("name", "widgetname"), written when there is a column; reading appends columns.
class THighScoresGridControl : public TControlWidget {
 public:
  void LoadProperties(IHierStorage* node) override;
  void SaveProperties(IHierStorage* node) override;
  void ReleaseReferences() override;
  // "recordtable": the shown table (an interface value; one that is no record table shows
  // nothing, a value that is no interface is ignored). Other names go to the group.
  Variant GetProperty(const std::string& name) override;
  void SetProperty(const std::string& name, const Variant& value) override;
  void Draw(ISurface* target, int32_t x, int32_t y) override;

  const TGridColumnCollection& GetColumns() const { return columns_; }
  int32_t GetRowHeight() const { return row_height_; }
  int32_t GetFontHeight() const { return font_height_; }
  uint32_t GetColor() const { return color_; }
  uint32_t GetSelectedColor() const { return selected_color_; }
  const std::string& GetFormatNumberColumn() const { return format_number_column_; }
  void CopyTo(TNamedObject& target) const override;

 private:
  Ref<IRecordTable> record_table_;
  TGridColumnCollection columns_;
  int32_t row_height_ = 0;
  int32_t font_height_ = 0;
  uint32_t color_ = 0;
  uint32_t selected_color_ = 0;
  std::string format_number_column_;
};

}  // namespace zk
