/*
 * Reads, writes and copies a PostParameter together with its override flag. Writing uses the
 * record form, while reading also takes a bare value.
 */
#pragma once

#include "engine/gfx/components/post_volume.h"
#include "engine/scene/declaration.h"

namespace tavrine {

/// A bare value, which overrides, or {"value": ..., "isOverridden": ...}.
template <class T>
struct Codec<PostParameter<T>> {
  struct Stored {
    T value;
    bool isOverridden = true;

    static void Declare(Declaration<Stored>& type) {
      type.Field("value", &Stored::value).Field("isOverridden", &Stored::isOverridden);
    }
  };

  static void Read(PostParameter<T>& field, const Value& value, FieldReader& reader) {
    Stored stored{field.Get()};
    // Any record is taken for the wrapper, so a T that is itself stored as a record must sit under
    // "value".
    if (value.GetIf<Value::Record>()) {
      Codec<Stored>::Read(stored, value, reader);
    } else {
      Codec<T>::Read(stored.value, value, reader);
    }
    // Set applies the field's own bounds, so a stored number outside them is clamped.
    field.Set(stored.value);
    field.isOverridden = stored.isOverridden;
  }
  static Value Write(const PostParameter<T>& field, FieldWriter& writer) {
    return Codec<Stored>::Write({field.Get(), field.isOverridden}, writer);
  }
  static void Copy(const PostParameter<T>& from, PostParameter<T>& to) {
    to.Set(from.Get());
    to.isOverridden = from.isOverridden;
  }
};

}  // namespace tavrine
