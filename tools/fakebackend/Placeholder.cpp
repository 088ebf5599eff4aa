namespace quorell::fake { int placeholder() { return 0; } }
