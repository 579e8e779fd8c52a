// How a component's Reflect lists its fields and operations: by the member's own name, once.
//
//   static void Reflect(sky::TypeBuilder<Countdown>& t) {
//       SKY_FIELDS(t, ReadyTime, Player);   // scene keys "ReadyTime" and "Player", in this order
//       SKY_OPS(t, Skip);                   // the operation "Skip"
//   }
//
// The scene key is the member's name spelled by the preprocessor, so a key cannot drift from the
// member it sets. The order of the list is the order of the fields (which the state hash
// follows). Where a key really differs from the member, the builder's own call says both, and
// that call carries a comment saying why: t.op("CreateAchivement", &AchievementSystem::CreateAchivementIn).
#pragma once
#include <type_traits>

// SKY_FOR_EACH(m, a, b, c) expands to m(a) m(b) m(c), for up to 256 names.
#define SKY_PARENS_ ()
#define SKY_EXPAND_(...) SKY_EXPAND3_(SKY_EXPAND3_(SKY_EXPAND3_(SKY_EXPAND3_(__VA_ARGS__))))
#define SKY_EXPAND3_(...) SKY_EXPAND2_(SKY_EXPAND2_(SKY_EXPAND2_(SKY_EXPAND2_(__VA_ARGS__))))
#define SKY_EXPAND2_(...) SKY_EXPAND1_(SKY_EXPAND1_(SKY_EXPAND1_(SKY_EXPAND1_(__VA_ARGS__))))
#define SKY_EXPAND1_(...) __VA_ARGS__
#define SKY_FOR_EACH(macro, ...) __VA_OPT__(SKY_EXPAND_(SKY_FOR_EACH_STEP_(macro, __VA_ARGS__)))
#define SKY_FOR_EACH_STEP_(macro, first, ...) macro(first) __VA_OPT__(SKY_FOR_EACH_AGAIN_ SKY_PARENS_(macro, __VA_ARGS__))
#define SKY_FOR_EACH_AGAIN_() SKY_FOR_EACH_STEP_

// Each name of the list through `one`, with the builder's component as SkyReflected_.
#define SKY_LIST_(builder, one, ...)                                                                  \
    do {                                                                                              \
        auto& sky_builder_ = (builder);                                                               \
        using SkyReflected_ = typename std::remove_reference_t<decltype(sky_builder_)>::Reflected;    \
        SKY_FOR_EACH(one, __VA_ARGS__)                                                                \
    } while (false)

// The fields of the builder's component (or of a base it inherits them from), in order.
#define SKY_FIELDS(builder, ...) SKY_LIST_(builder, SKY_FIELD_ONE_, __VA_ARGS__)
#define SKY_FIELD_ONE_(member) sky_builder_.field(#member, &SkyReflected_::member);

// The public operations, callable by name from buttons and scripts.
#define SKY_OPS(builder, ...) SKY_LIST_(builder, SKY_OP_ONE_, __VA_ARGS__)
#define SKY_OP_ONE_(member) sky_builder_.op(#member, &SkyReflected_::member);
