<profile/>
