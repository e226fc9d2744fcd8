#pragma once

namespace pc {

// Placeholder until this part of the PC is built.
class BiosClock {};

}  // namespace pc
