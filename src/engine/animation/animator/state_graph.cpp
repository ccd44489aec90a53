/*
 * Turns a StateMachine written with names into a StateGraph of indices and hashes, checking it on
 * the way. The constructor takes the parameters first, since the conditions in the layers are
 * resolved against them. Within a layer the states come before the transitions, which point to
 * states by index. The text of a condition is split into a parameter, a comparison and a number,
 * and Holds later tests a parameter's value against that. Mistakes are thrown as a DataError, to
 * which Link adds the transition it came from.
 */
#include "engine/animation/animator/state_graph.h"

#include "engine/animation/name_hash.h"
#include "engine/base/text.h"

namespace tavrine {
namespace {

using Condition = StateGraph::Condition;
using Test = Condition::Test;

// The longer spellings come first, since they contain the shorter ones.
constexpr std::pair<std::string_view, Test> kTests[] = {
    {"==", Test::Equal},          {"!=", Test::NotEqual}, {"<=", Test::LessOrEqual},
    {">=", Test::GreaterOrEqual}, {"<", Test::Less},      {">", Test::Greater},
};

Condition MakeCondition(const StateGraph& graph, std::string_view name, Test test, double value) {
  const int parameter = graph.FindParameter(NameHash(Trim(name)));
  if (parameter < 0) throw DataError("there is no parameter \"{0}\"", Trim(name));
  const AnimatorParameter::Type type = graph.parameters[parameter].type;
  // Else "speed > 0.1" would hold for a speed set to 0.1f.
  if (type == AnimatorParameter::Type::Float) value = static_cast<float>(value);
  return {parameter, test, value, type == AnimatorParameter::Type::Trigger};
}

// Splits at the first spelling found: "speed >= 0.5" becomes GreaterOrEqual with 0.5 on the
// parameter "speed". Without a comparison the number is 0, so "jump" holds for any value but 0 and
// "!jump" only for 0.
Condition ParseCondition(const StateGraph& graph, std::string_view text) {
  for (const auto& [spelling, test] : kTests) {
    const size_t at = text.find(spelling);
    if (at == text.npos) continue;
    const auto value = ParseNumber<double>(Trim(text.substr(at + spelling.size())));
    if (!value) throw DataError("\"{0}\" does not end in a number", text);
    return MakeCondition(graph, text.substr(0, at), test, *value);
  }
  if (text.starts_with('!')) return MakeCondition(graph, text.substr(1), Test::Equal, 0);
  return MakeCondition(graph, text, Test::NotEqual, 0);
}

std::vector<StateGraph::Transition> Link(const StateGraph& graph, const StateGraph::Layer& layer, std::string_view from,
                                         std::span<const StateMachine::Transition> sources) {
  std::vector<StateGraph::Transition> transitions;
  for (const StateMachine::Transition& source : sources) {
    try {
      // Looked up inside the try block, so that this error also names the transition.
      const int to = layer.FindState(NameHash(source.to));
      if (to < 0) throw DataError("the layer has no such state");
      // With neither a condition nor an exit time, the exit time becomes 1. With conditions, a
      // negative one stays as it is.
      const float exitTime = source.when.empty() && source.exitTime < 0 ? 1 : source.exitTime;
      auto& transition = transitions.emplace_back(to, std::vector<Condition>(), exitTime, source.duration);
      for (const std::string& text : source.when) transition.conditions.push_back(ParseCondition(graph, text));
    } catch (const Error& error) {
      throw DataError("transition from {0} to \"{1}\": {2}", from, source.to, error.what());
    }
  }
  return transitions;
}

StateGraph::Layer MakeLayer(const StateGraph& graph, const StateMachine::Layer& source) {
  if (source.states.empty()) throw DataError("the layer {0} has no states", source.name);
  StateGraph::Layer layer{Clamp01(source.weight)};
  for (const StateMachine::State& state : source.states) {
    const int hash = NameHash(state.name);
    // Only the states added so far are searched, so a state never clashes with itself.
    if (layer.FindState(hash) >= 0) throw DataError("the layer {0} has two states \"{1}\"", source.name, state.name);
    // The empty state keeps one hash for both names, whatever its layer is called.
    const int pathHash = hash == kEmptyStateHash ? hash : NameHash(source.name + "." + state.name);
    layer.states.push_back({hash, pathHash, state.clip, state.speed});
  }
  // A second pass, because a transition may lead to a state that stands later in the list.
  for (size_t i = 0; i < source.states.size(); ++i) {
    const StateMachine::State& state = source.states[i];
    layer.states[i].transitions = Link(graph, layer, source.name + "." + state.name, state.transitions);
  }
  layer.fromAnyState = Link(graph, layer, "any state of " + source.name, source.fromAnyState);
  return layer;
}

}  // namespace

// Equality is exact and relies on MakeCondition having narrowed the number for a Float parameter.
// A NaN satisfies only NotEqual.
bool Condition::Holds(double actual) const {
  switch (test) {
    case Test::Equal:
      return actual == value;
    case Test::NotEqual:
      return actual != value;
    case Test::Less:
      return actual < value;
    case Test::LessOrEqual:
      return actual <= value;
    case Test::Greater:
      return actual > value;
    case Test::GreaterOrEqual:
      return actual >= value;
  }
  return false;
}

int StateGraph::Layer::FindState(int hash) const {
  const auto found = std::ranges::find_if(
      states, [hash](const State& state) { return state.shortNameHash == hash || state.fullPathHash == hash; });
  return found == states.end() ? -1 : static_cast<int>(found - states.begin());
}

StateGraph::StateGraph(const StateMachine& machine) : parameters(machine.parameters) {
  for (const AnimatorParameter& parameter : parameters) {
    if (FindParameter(parameter.GetNameHash()) >= 0)
      throw DataError("there are two parameters \"{0}\"", parameter.name);
    // Added after the check, or each parameter would find itself. The order matches `parameters`,
    // so one index serves both lists.
    parameterHashes.push_back(parameter.GetNameHash());
  }
  for (const StateMachine::Layer& layer : machine.layers) layers.push_back(MakeLayer(*this, layer));
}

int StateGraph::FindParameter(int hash) const {
  const auto found = std::ranges::find(parameterHashes, hash);
  return found == parameterHashes.end() ? -1 : static_cast<int>(found - parameterHashes.begin());
}

}  // namespace tavrine
