#pragma once

#include <memory>
#include <vector>

namespace tavrine {

/// The textures that a material of the database wants. Copies share one list, which never changes.
class TextureProperties {
 public:
  struct Item {
    /// The property's name in the string table.
    int nameId = 0;
    /// The full texture, and the one of reduced detail or 0.
    int assetGuidStrId = 0, assetGuidStrIdLod1 = 0;
  };

  TextureProperties() = default;
  explicit TextureProperties(std::vector<Item> items)
      : items_(std::make_shared<const std::vector<Item>>(std::move(items))) {}

  const Item* begin() const { return items_ ? items_->data() : nullptr; }
  const Item* end() const { return begin() + size(); }
  size_t size() const { return items_ ? items_->size() : 0; }
  bool empty() const { return size() == 0; }

 private:
  std::shared_ptr<const std::vector<Item>> items_;
};

}  // namespace tavrine
