"""One module per production: set<N>.py makes production N's stand-in assets and its tracks."""
