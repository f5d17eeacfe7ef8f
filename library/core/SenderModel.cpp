// The lookup of the model rows over every family's table.
#include "core/SenderModel.h"

#include "core/SenderView.h"

#include <initializer_list>

const SSenderModelRow* FindSenderModel(int modelId) {
  if (modelId == 0) return nullptr;
  for (std::span<const SSenderModelRow> (*table)() : {SenderCardModelRows, ControllerModelRows, ModularModelRows})
    for (const SSenderModelRow& row : table())
      if (row.modelId == modelId) return &row;
  return nullptr;
}

const SSenderModelRow* FindSenderModel(int category, int modelId) {
  // Older cards are chosen by model id like the current ones.
  const int family = category == DC_LEGACY ? DC_SENDER : category;
  const SSenderModelRow* row = FindSenderModel(modelId);
  return row && row->category == family ? row : nullptr;
}

const SSenderModelRow* CurrentSenderModelRow() {
  CDeviceLock lock;
  SSenderView view(lock);
  return view.sender ? FindSenderModel(view.Category(), view.ModelId()) : nullptr;
}

bool SLogoLimit::Accepts(int pictureWidth, int pictureHeight) const {
  if (width == 0) return true;
  if (exactWidth) return pictureWidth == width && pictureHeight >= 1 && pictureHeight <= maxHeight;
  return pictureWidth <= width && pictureHeight <= maxHeight;
}
