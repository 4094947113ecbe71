#include "widgets/register_widgets.h"

#include "core/object.h"
#include "widgets/curves/curve_widget.h"
#include "widgets/effects/appearance_effect.h"
#include "widgets/effects/transition_effect.h"
#include "widgets/group_widget.h"
#include "widgets/image_widget.h"
#include "widgets/move_widget.h"
#include "widgets/particles/function_particle_system.h"
#include "widgets/particles/montecarlo_particle_system.h"
#include "widgets/particles/multi_particle_system.h"
#include "widgets/particles/particle_system.h"
#include "widgets/rect_widget.h"
#include "widgets/scenarios/flash_scenario.h"
#include "widgets/scenarios/scenario.h"
#include "widgets/scenarios/state_machine_widget.h"
#include "widgets/scenarios/state_scenario.h"
#include "widgets/scenarios/states_widget.h"
#include "widgets/surface_widget.h"
#include "widgets/text_widget.h"
#include "widgets/transforms/contour_sector_widgets.h"
#include "widgets/transforms/rotate_widget.h"
#include "widgets/transforms/scrollarea_widget.h"
#include "widgets/transforms/transform_widget.h"
#include "widgets/transforms/zoom_widget.h"
#include "widgets/widget_factory.h"

namespace zk {

void RegisterWidgetClasses() {
  // The abstract, visual, single, plain group, decorate and behaviour widgets, the particle
  // system frame and the child and factory lists are bases and parts that data never names by
  // type.
  RegisterObjectClass<TVisualGroupWidget>("group_widget");
  RegisterObjectClass<TWidgetFactory>("WidgetFactory");
  RegisterObjectClass<TSurfaceWidget>("surface_widget");
  RegisterObjectClass<TLinkedSurfaceWidget>("linked_surface_widget");
  RegisterObjectClass<TReplicatorWidget>("replicator_widget");
  RegisterObjectClass<TRectWidget>("rect_widget");
  RegisterObjectClass<TImageWidget>("image_widget");
  RegisterObjectClass<TAnimationWidget>("animation_widget");
  RegisterObjectClass<TSequenceAnimationWidget>("sequence_animation_widget");
  RegisterObjectClass<TBlinkWidget>("blink_widget");
  RegisterObjectClass<TSoundWidget>("sound_widget");
  RegisterObjectClass<TTextWidget>("text_widget");
  RegisterObjectClass<TMoveWidget>("move_widget");
  RegisterObjectClass<TCircularMotionWidget>("circular_motion_widget");
  RegisterObjectClass<TStochasticParticleSystem>("stochastic_particle_system");
  // Transform widgets (their base is never named by data).
  RegisterObjectClass<TZoomWidget>("zoom_widget");
  RegisterObjectClass<TSmoothMoveWidget>("smooth_move_widget");
  RegisterObjectClass<TRotateWidget>("rotate_widget");
  RegisterObjectClass<TTimedRotateWidget>("rotate_widget_timed");
  RegisterObjectClass<TMaskedSurfaceWidget>("masked_widget");
  RegisterObjectClass<TContourWidget>("contour_widget");
  RegisterObjectClass<TCutSectorWidget>("cutsector_widget");
  RegisterObjectClass<TScrollAreaWidget>("scrollarea_widget");
  // Appearance and transition effects.
  RegisterObjectClass<TAppearanceEffectCollection>("appearance_effects");
  RegisterObjectClass<TAppearanceEffectWdiget>("appearance_effect_widget");
  RegisterObjectClass<TFunctionAppearanceEffect>("func_appearance_effect");
  RegisterObjectClass<TSequienceTransitionEffectWdiget>("sequience_transition_effect");
  // Widgets that show one child at a time.
  RegisterObjectClass<TStateMachineWidget>("statemachine_widget");
  RegisterObjectClass<TStatesWdiget>("states_widget");
  // Particle systems scripted by data, and curves.
  RegisterObjectClass<TFunctionParticleSystem>("function_particle_system");
  RegisterObjectClass<TMultiParticleSystem>("multi_particle_system");
  RegisterObjectClass<TMonteCarloParticleSystem>("montecarlo_particle_system");
  RegisterObjectClass<TCurveWidget>("curve_widget");
  // Scenarios; the scenario base and the control-bound state scenario are bases only.
  RegisterObjectClass<TTestScenario>("scenario");
  RegisterObjectClass<TTransparentScenario>("transparent_scenario");
  RegisterObjectClass<TMoveScenario>("move_scenario");
  RegisterObjectClass<TStateScenario>("state_scenario");
  RegisterObjectClass<TFlashScenario>("flash_scenario");
}

}  // namespace zk
