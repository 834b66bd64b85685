#include "platform/engine/trace.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

Json ToJson(const TraceValue& v) {
  switch (v.GetKind()) {
    case TraceValue::Kind::kNull:
      return nullptr;
    case TraceValue::Kind::kBool:
      return v.Bool();
    case TraceValue::Kind::kInt:
      return v.Int();
    case TraceValue::Kind::kDouble:
      return v.Double();
    case TraceValue::Kind::kText:
      return std::string(v.Text());
    case TraceValue::Kind::kList: {
      Json list = Json::array();
      for (const TraceValue& item : v.List()) list.push_back(ToJson(item));
      return list;
    }
    case TraceValue::Kind::kObject: {
      Json object = Json::object();
      // A repeated name overwrites the earlier value but keeps its place: a=1, b=2, a=3 gives a:3,
      // b:2.
      for (const TraceField& f : v.Fields()) object[std::string(f.name)] = ToJson(f.value);
      return object;
    }
  }
  return nullptr;
}

}  // namespace

const TraceValue* TraceEvent::Find(std::string_view name) const {
  // The last of two fields of one name is the one written out.
  const TraceValue* found = nullptr;
  for (const TraceField& f : fields)
    if (f.name == name) found = &f.value;
  return found;
}

std::string_view TraceEvent::Text(std::string_view name) const {
  const TraceValue* v = Find(name);
  return v ? v->Text() : std::string_view();
}

bool IsTraceHeaderName(std::string_view name) {
  return name == trace::field::kFrame || name == trace::field::kT || name == trace::field::kGameT ||
         name == trace::field::kType;
}

std::string TraceJson(const TraceEvent& event) {
  Json out;
  out["frame"] = event.frame;
  out["t"] = event.t;
  out["game_t"] = event.game_t;
  out["type"] = std::string(event.type);
  for (const TraceField& f : event.fields) {
    std::string key(f.name);
    if (IsTraceHeaderName(key)) key += '_';
    out[key] = ToJson(f.value);
  }
  // A text the app was handed in another encoding goes into the trace with
  // its bad bytes replaced, rather than ending the run.
  return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string TraceJson(const TraceValue& value) {
  return ToJson(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine
