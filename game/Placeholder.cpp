// Keeps the game library non-empty while its first classes are written.
namespace korvane {}
